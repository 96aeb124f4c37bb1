// A small run time for the application-window plug-ins' tests: it answers
// the plug-in's start with a window that shows the start's arguments, asks
// the plug-in's context object for its three services, and uses the
// internet service as the page's command line says:
//   "result=N"   answer the start with N and open nothing
//   "fetch=URL"  ask the browser for URL; its data are shown when they come
//   "post=URL"   post what the run time was given (arguments, EMBED names,
//                the secured flag) to URL
//   "echo=URL"   post the first data that arrive back to URL
// It uses the platform of the program that loaded the plug-in.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/handles.h"
#include "platform/gdi/gdi.h"
#include "platform/npapi/vm_interfaces.h"
#include "platform/window/paint.h"
#include "platform/window/window.h"

namespace {

// Stands for the run time's objects. The services are handed over as such objects, and
// FN_PluginStart reads them by field number: 3, 4 and 5 of the keyword object and 10 of the
// internet object. ob_set_field keeps to the same bound of 16.
struct RuntimeObject {
    std::string className;
    VXRuntimeValue fields[16] = {};
};

// Grows in ot_array_index. A growth may move the elements, so a pointer to one holds only until a
// higher index is asked for.
struct RuntimeArray {
    std::vector<VXRuntimeValue> elements;
};

// The run-time instance the plug-in keeps; the plug-in clears the word at
// byte 468 after the start (the secured plug-in leaves it).
struct RuntimeInstance {
    // Pads the start of the structure so that the next member lies at the byte offset the plug-in
    // writes to.
    char reserved[468] = {};
    // Starts as a value other than 0, so that clearing it makes a difference that can be seen.
    int32_t clearedByPlugin = 7;
    HWND window = nullptr;
    OB_ICONTEXT* context = nullptr;
    OB_IINET* inet = nullptr;
    std::u16string shown;  // the window's text
    std::string echo;      // where the first data that arrive go back to
    // These three lists own what the exported functions hand out as bare pointers. The unique_ptr
    // keeps an address fixed while its list grows, and the lot is freed with the instance in
    // FN_PluginStop.
    std::vector<std::unique_ptr<RuntimeObject>> objects;
    std::vector<std::unique_ptr<RuntimeArray>> arrays;
    std::vector<std::unique_ptr<std::string>> strings;
};
// Members added before clearedByPlugin would shift it away from the place the plug-in writes to;
// this stops the build instead.
static_assert(offsetof(RuntimeInstance, clearedByPlugin) == 468);

// A null text gives an empty string, and a unit outside ASCII becomes one '?', so the length in
// units is kept.
std::string narrow(const char16_t* text)
{
    std::string out;
    for (; text && *text; ++text)
        out += *text < 0x80 ? static_cast<char>(*text) : '?';
    return out;
}

// Widens unit by unit without decoding UTF-8, which is enough for the ASCII text that narrow
// gives.
std::u16string wide(const std::string& text) { return std::u16string(text.begin(), text.end()); }

// The value of "key=" in the command line, or empty.
std::string option(const std::string& commandLine, const std::string& key)
{
    // The value runs from behind the '=' to the next space or the end. In "fetch=/a echo=/b" the
    // key "echo" is found at 9, so the value starts at 14 and is "/b". A value therefore cannot
    // hold a space.
    const size_t at = commandLine.find(key + "=");
    if (at == std::string::npos)
        return {};
    const size_t start = at + key.size() + 1;
    const size_t end = commandLine.find(' ', start);
    return commandLine.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

LRESULT CALLBACK windowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_PAINT) {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(hwnd, &paint);
        // Null until FN_PluginStart has stored the instance, which it does after the window is
        // made. A paint that comes earlier gets the white background alone.
        auto* instance = reinterpret_cast<RuntimeInstance*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
        RECT area;
        GetClientRect(hwnd, &area);
        FillRect(dc, &area, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        if (instance)
            DrawTextW(dc, instance->shown.c_str(), static_cast<int>(instance->shown.size()), &area,
                DT_WORDBREAK);
        // BeginPaint and EndPaint together mark the area as painted; without them the window would
        // be asked to paint again and again.
        EndPaint(hwnd, &paint);
        return 0;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

// The strings of a run-time array of strings.
std::string joined(const VXRuntimeValue& value)
{
    // The elements hold pointers to std::string, as vxstg_strdup makes them. Strings "a" and "b"
    // give "a,b"; a null array gives an empty text.
    std::string text;
    const auto* array = reinterpret_cast<const RuntimeArray*>(value.value);
    for (size_t i = 0; array && i < array->elements.size(); ++i)
        text += (i ? "," : "") + *reinterpret_cast<const std::string*>(array->elements[i].value);
    return text;
}

}  // namespace

// The session is the RuntimeInstance that FN_PluginStart passes to the context's GetService. The
// object belongs to the instance, so the caller must not free it.
VX_EXPORT int32_t rt_create_obinst(void* session, const char* className, void** out)
{
    auto* instance = static_cast<RuntimeInstance*>(session);
    if (!instance || !className || !out)
        return 0;
    instance->objects.push_back(std::make_unique<RuntimeObject>());
    instance->objects.back()->className = className;
    *out = instance->objects.back().get();
    return 1;
}

VX_EXPORT int32_t ob_set_field(void*, void* object, int32_t field, VXRuntimeValue value)
{
    if (!object || field < 0 || field >= 16)
        return 0;
    static_cast<RuntimeObject*>(object)->fields[field] = value;
    return 1;
}

VX_EXPORT void* ot_array_create_unbounded(void* session, uint32_t, int32_t)
{
    auto* instance = static_cast<RuntimeInstance*>(session);
    instance->arrays.push_back(std::make_unique<RuntimeArray>());
    return instance->arrays.back().get();
}

// What comes back points to a std::string and not to characters; joined and rtRoutineExecByName
// read it as such. A null text becomes an empty string.
VX_EXPORT void* vxstg_strdup(void* session, const char* text, int32_t)
{
    auto* instance = static_cast<RuntimeInstance*>(session);
    instance->strings.push_back(std::make_unique<std::string>(text ? text : ""));
    return instance->strings.back().get();
}

VX_EXPORT VXRuntimeValue* ot_array_index(void*, void* array, int32_t index)
{
    auto* a = static_cast<RuntimeArray*>(array);
    // Indexes count from 0, and 4096 is the last one taken, which bounds how far one call can grow
    // the array.
    if (!a || index < 0 || index > 4096)
        return nullptr;
    // Asking for an element creates it: index 5 of an empty array makes six elements, the new ones
    // value-initialised.
    if (a->elements.size() <= static_cast<size_t>(index))
        a->elements.resize(static_cast<size_t>(index) + 1);
    return &a->elements[static_cast<size_t>(index)];
}

// The handle is the FILE pointer as a number, and -1 stands for failure because a null pointer
// would read as 0. The other osFile functions cast it back unchecked, so -1 must not reach them.
VX_EXPORT intptr_t osFileOpenRead(const char* path)
{
    FILE* f = path ? std::fopen(path, "rb") : nullptr;
    return f ? reinterpret_cast<intptr_t>(f) : -1;
}

// Mode "wb" empties a file that exists already.
VX_EXPORT intptr_t osFileOpenNew(const char* path)
{
    FILE* f = path ? std::fopen(path, "wb") : nullptr;
    return f ? reinterpret_cast<intptr_t>(f) : -1;
}

VX_EXPORT int32_t osFileSize(intptr_t file)
{
    FILE* f = reinterpret_cast<FILE*>(file);
    // The size is found by seeking to the end, so the position is noted first and put back
    // afterwards; a read under way goes on where it was.
    const long at = std::ftell(f);
    std::fseek(f, 0, SEEK_END);
    const long size = std::ftell(f);
    std::fseek(f, at, SEEK_SET);
    return static_cast<int32_t>(size);
}

// Answers the bytes really read, which is less than size at the end of the file and 0 when nothing
// is left.
VX_EXPORT int32_t osFileRead(intptr_t file, void* buffer, uint32_t size)
{
    return static_cast<int32_t>(std::fread(buffer, 1, size, reinterpret_cast<FILE*>(file)));
}

VX_EXPORT int32_t osFileWrite(intptr_t file, const void* buffer, uint32_t size)
{
    return static_cast<int32_t>(std::fwrite(buffer, 1, size, reinterpret_cast<FILE*>(file)));
}

// Answers 0 when closed and EOF when the last buffered data could not be written. The handle is
// gone in both cases.
VX_EXPORT int32_t osFileClose(intptr_t file) { return std::fclose(reinterpret_cast<FILE*>(file)); }

VX_EXPORT int32_t ob_inet_binary_arg(
    void* runtimeInstance, VXRuntimeValue* argument, const void* data, uint32_t length)
{
    auto* instance = static_cast<RuntimeInstance*>(runtimeInstance);
    if (!instance || !argument)
        return 0;
    // The data are copied with their length, so zero bytes inside them survive and the caller may
    // drop its buffer. The instance owns the copy, and the argument just points to it for the call
    // of the routine.
    instance->strings.push_back(std::make_unique<std::string>(
        static_cast<const char*>(data ? data : ""), data ? length : 0));
    *argument = {reinterpret_cast<uintptr_t>(instance->strings.back().get()), VX_VALUE_STRING, 6};
    return 1;
}

// The application's routines: "InternetData" shows what arrived.
VX_EXPORT int32_t rtRoutineExecByName(
    void* reference, const char* routine, int32_t argc, VXRuntimeValue* argv)
{
    // The reference is the instance itself, the one FN_PluginStart passed last to GetURL or
    // PostURL. A routine other than "InternetData", or a count of arguments other than 1, answers
    // -1.
    auto* instance = static_cast<RuntimeInstance*>(reference);
    if (!instance || !routine || std::strcmp(routine, "InternetData") != 0 || argc != 1)
        return -1;
    const std::string data = *reinterpret_cast<std::string*>(argv[0].value);
    instance->shown += u"\nInternetData: " + wide(data);
    if (!instance->echo.empty() && instance->inet) {
        const std::string echo = "InternetData: " + data;
        // The echo address is taken out before the post is sent. The answer to that post arrives
        // here as well, and with the address still in place it would be posted back in turn
        // without end.
        const std::string url = std::exchange(instance->echo, std::string());
        instance->inet->PostURL(instance, url.c_str(), echo.data(),
            static_cast<uint32_t>(echo.size()), "X-Echo: 1\r\n", instance);
    }
    // The text has changed but nothing is drawn here; windowProc draws it at the next paint.
    if (instance->window)
        InvalidateRect(instance->window, nullptr, TRUE);
    return 0;
}

VX_EXPORT int32_t rtReturnValGet(void*, VXRuntimeValue* out)
{
    // The routine's return value is a fixed boolean true, whatever was run.
    if (out)
        *out = {1, VX_VALUE_BOOLEAN, 1};
    return 0;
}

// References are plain pointers here and are not counted: setting one stores it, and clearing one
// just writes null.
VX_EXPORT int32_t ob_insert_instance_ref(void*, void* reference, void** field)
{
    if (field)
        *field = reference;
    return 1;
}

VX_EXPORT int32_t ob_clear_instance_ref(void*, void** field)
{
    if (field)
        *field = nullptr;
    return 1;
}

VX_EXPORT int32_t ob_set_session_icontext(void*, OB_ICONTEXT*) { return 0; }

VX_EXPORT int32_t FN_PluginStart(HINSTANCE, const char16_t* application,
    const char16_t* const* libraries, int32_t libraryCount, int32_t windowGiven, int32_t width,
    int32_t height, int32_t, int32_t, HWND browserWindow, const char16_t* objectName,
    const char16_t* commandLine, int32_t*, void** runtimeInstance, int32_t* outputB,
    HWND* contentWindow, OB_ICONTEXT* context)
{
    const std::string command = narrow(commandLine);
    // Answers before an instance or a window exists, so the output pointers stay untouched:
    // "result=5" returns 5 and leaves nothing for FN_PluginStop to do.
    if (!option(command, "result").empty())
        return std::atoi(option(command, "result").c_str());
    auto* instance = new RuntimeInstance;
    instance->context = context;
    // This text is both what the window shows and the body of the "post=" request, so a test can
    // check the start from either side.
    std::string seen = "application=" + (application ? narrow(application) : "(null)") +
        " object=" + (objectName ? narrow(objectName) : "(null)") +
        " window=" + std::to_string(windowGiven) + " command=" + command +
        " libraries=" + std::to_string(libraryCount);
    for (int32_t i = 0; i < libraryCount; ++i) {
        // Only the file name is shown, as directories differ between machines: "/x/a.lib" and
        // "/x/b.lib" end the text with "libraries=2:a.lib,b.lib". Without a slash find_last_of
        // gives npos, and adding 1 makes that 0, the whole name.
        const std::string path = narrow(libraries[i]);
        seen += (i ? "," : ":") + path.substr(path.find_last_of('/') + 1);
    }
    void* keyword = nullptr;
    void* information = nullptr;
    void* internet = nullptr;
    if (context) {
        // The instance goes along as the session under which the service objects are made. The
        // results are cast to RuntimeObject below, so they must come from rt_create_obinst.
        context->GetService(instance, "keyword", nullptr, &keyword);
        context->GetService(instance, "ContextInformation", nullptr, &information);
        context->GetService(instance, "Internet", nullptr, &internet);
    }
    if (keyword) {
        const auto* k = static_cast<RuntimeObject*>(keyword);
        seen += " names=" + joined(k->fields[4]) + " values=" + joined(k->fields[5]) +
            " secured=" + std::to_string(k->fields[3].value);
    }
    if (internet)
        instance->inet =
            reinterpret_cast<OB_IINET*>(static_cast<RuntimeObject*>(internet)->fields[10].value);
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = windowProc;
    windowClass.lpszClassName = u"VXVMAPP";
    // The result is not looked at, since FN_PluginStop leaves the class registered and a further
    // start finds the name taken.
    RegisterClassW(&windowClass);
    instance->shown = wide(seen);
    instance->window = CreateWindowExW(0, u"VXVMAPP", nullptr, WS_CHILD | WS_VISIBLE, 0, 0, width,
        height, browserWindow, nullptr, nullptr, nullptr);
    SetWindowLongPtrW(instance->window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(instance));
    *runtimeInstance = instance;
    *contentWindow = instance->window;
    *outputB = 1;
    // Set before the requests go out, so that the first data are echoed even if they arrive while
    // PostURL or GetURL is still running.
    instance->echo = option(command, "echo");
    if (instance->inet && !option(command, "post").empty())
        instance->inet->PostURL(instance, option(command, "post").c_str(), seen.data(),
            static_cast<uint32_t>(seen.size()), "", instance);
    // "post=" and "fetch=" may stand together; the post then goes first. Both name the instance as
    // the reference that comes back in rtRoutineExecByName.
    if (instance->inet && !option(command, "fetch").empty())
        instance->inet->GetURL(instance, option(command, "fetch").c_str(), instance);
    return 0;
}

VX_EXPORT int32_t FN_PluginStop(
    void** runtimeInstance, int32_t*, int32_t* outputB, HWND* contentWindow)
{
    auto* instance = runtimeInstance ? static_cast<RuntimeInstance*>(*runtimeInstance) : nullptr;
    // The word is set to null at the end, so a second stop finds no instance and answers 0.
    if (!instance)
        return 0;
    // The window goes before the instance because windowProc reads the instance. It is a child of
    // the browser's window and may have been destroyed with it, hence the IsWindow test.
    if (instance->window && IsWindow(instance->window))
        DestroyWindow(instance->window);
    if (instance->inet)
        instance->inet->Release();
    // Frees the objects, arrays and strings handed out during the run as well, so pointers to them
    // end here.
    delete instance;
    *runtimeInstance = nullptr;
    if (outputB)
        *outputB = 0;
    if (contentWindow)
        *contentWindow = nullptr;
    return 0;
}
