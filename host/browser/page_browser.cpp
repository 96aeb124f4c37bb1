/*
 * Hosts NPAPI plug-ins for one page: it lays out the page's EMBED elements, starts a plug-in for
 * each, feeds them files from the page's folder and can save the page as a picture. Calls to a
 * plug-in go through its function table; calls back arrive in the trampolines, which pass them to
 * the browser in g_browser. A request for a URL is only queued, and show hands the files over one
 * at a time between runs of the message loop. Message boxes recorded during a call are collected
 * after it and credited to that instance. close ends the instances, then the windows, then the
 * libraries.
 */
#include "host/browser/page_browser.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/base/utf.h"
#include "platform/display/system_metrics.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/gdi_owners.h"
#include "platform/ui/responder.h"
#include "platform/window/messages.h"
#include "platform/window/paint.h"
#include "platform/window/window.h"

namespace {

namespace fs = std::filesystem;

// The table given to plug-ins holds plain functions with no room for a browser pointer, so they
// find it here. The newest PageBrowser takes the place, and a destructor clears it only when it is
// still its own.
PageBrowser* g_browser = nullptr;

constexpr const WCHAR* kPageClass = u"VXPAGE";
constexpr const WCHAR* kElementClass = u"VXEMBED";
constexpr int kMargin = 8;
constexpr int kDefaultWidth = 300;
constexpr int kDefaultHeight = 150;
constexpr size_t kChunk = 65536;
// The most deliveries one page may ask for; a page whose plug-ins keep
// asking stops there.
constexpr int kMostDeliveries = 1000;

// The element's area: its messages, or nothing (the plug-in's window covers it).
LRESULT CALLBACK elementProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_PAINT) {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(hwnd, &paint);
        // Null until create has stored the instance, so an earlier paint shows only the plain
        // background.
        auto* instance = reinterpret_cast<PageInstance*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
        RECT area;
        GetClientRect(hwnd, &area);
        FillRect(dc, &area, GetSysColorBrush(COLOR_BTNFACE));
        if (instance && !instance->messages.empty()) {
            InflateRect(&area, -4, -4);
            SetBkMode(dc, TRANSPARENT);
            const std::u16string& text = instance->messages.back();
            DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &area, DT_WORDBREAK);
        }
        EndPaint(hwnd, &paint);
        return 0;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

void registerClasses()
{
    WNDCLASSW page{};
    page.lpfnWndProc = DefWindowProcW;
    page.lpszClassName = kPageClass;
    page.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    RegisterClassW(&page);
    WNDCLASSW element{};
    element.lpfnWndProc = elementProc;
    element.lpszClassName = kElementClass;
    RegisterClassW(&element);
}

std::string quoted(const char* text) { return text ? "\"" + std::string(text) + "\"" : "null"; }

std::string lowerCase(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c + 32);
    return text;
}

// A size attribute in pixels, or the default ("50%" takes the share of
// the page).
int sizeOf(const std::optional<std::string>& value, int fallback, int page)
{
    if (!value || value->empty())
        return fallback;
    long n = 0;
    size_t i = 0;
    // Stops reading once n passes 100000, so a long row of digits cannot overflow: the largest
    // value reached is 1000009.
    while (i < value->size() && (*value)[i] >= '0' && (*value)[i] <= '9' && n <= 100000)
        n = n * 10 + ((*value)[i++] - '0');
    if (i == 0 || n <= 0)
        return fallback;
    // On a page of 784 pixels "50%" gives 392, and shares above 100 count as 100. Other endings
    // are ignored, so "400px" is 400.
    if (i < value->size() && (*value)[i] == '%')
        n = page * std::min(n, 100L) / 100;
    return static_cast<int>(std::min(n, static_cast<long>(page)));
}

// Answers with a failure once the browser is gone, as a plug-in may still hold the table; the
// other trampolines make the same test.
NPError trampolineGetURL(NPP npp, const char* url, const char* target)
{
    return g_browser ? g_browser->getURL(npp, url, target) : NPERR_GENERIC_ERROR;
}

NPError trampolinePostURLNotify(
    NPP npp, const char* url, const char* target, uint32_t len, const char* buf, NPBool file, void*)
{
    return g_browser ? g_browser->postURL(npp, url, target, len, buf, file) : NPERR_GENERIC_ERROR;
}

NPError trampolinePostURL(
    NPP npp, const char* url, const char* target, uint32_t len, const char* buf, NPBool file)
{
    return g_browser ? g_browser->postURL(npp, url, target, len, buf, file) : NPERR_GENERIC_ERROR;
}

void trampolineStatus(NPP npp, const char* message)
{
    if (g_browser)
        g_browser->status(npp, message);
}

const char* userAgent(NPP) { return "Reportflow page host/11.0"; }

void* trampolineMemAlloc(uint32_t size) { return g_browser ? g_browser->memAlloc(size) : nullptr; }

void trampolineMemFree(void* block)
{
    if (g_browser)
        g_browser->memFree(block);
}

}  // namespace

std::string pageContentType(const std::string& fileName)
{
    // Only what follows the last dot counts, in upper or lower case: "a.b.TXT" is text/plain.
    const size_t dot = fileName.rfind('.');
    const std::string extension = dot == std::string::npos ? "" : lowerCase(fileName.substr(dot));
    if (extension == ".rfr")
        return "application/reportflow11";
    if (extension == ".vxy" || extension == ".vxl")
        return "application/vnd.veltraxsuite11";
    if (extension == ".html" || extension == ".htm")
        return "text/html";
    if (extension == ".txt")
        return "text/plain";
    return "application/octet-stream";
}

PageBrowser::PageBrowser(std::string pageFolder, const std::string& pluginFolder,
    const PageOptions& options, std::ostream& out, std::ostream& err)
    : pageFolder_(std::move(pageFolder)), catalog_(pluginFolder), options_(options), out_(out),
      err_(err)
{
    g_browser = this;
    table_.size = sizeof table_;
    table_.version = (NP_VERSION_MAJOR << 8) | 27;
    table_.geturl = trampolineGetURL;
    table_.posturl = trampolinePostURL;
    table_.status = trampolineStatus;
    table_.uagent = userAgent;
    table_.memalloc = trampolineMemAlloc;
    table_.memfree = trampolineMemFree;
    table_.posturlnotify = trampolinePostURLNotify;
    std::error_code error;
    // mkdtemp writes the final name over the X's in this string, so it needs writable storage. If
    // it fails, tempFolder_ stays empty and privateCopy gives no file.
    std::string folder = (fs::temp_directory_path(error) / "reportflow-page-XXXXXX").string();
    if (!error && mkdtemp(folder.data()))  // readable by this user only
        tempFolder_ = folder;
    registerClasses();
    page_ = CreateWindowExW(0, kPageClass, u"page", WS_POPUP | WS_VISIBLE, 0, 0, options_.width,
        options_.height, nullptr, nullptr, nullptr, nullptr);
}

PageBrowser::~PageBrowser()
{
    // Runs while g_browser is still set, because plug-ins may call back while they are being
    // destroyed.
    close();
    if (g_browser == this)
        g_browser = nullptr;
}

void PageBrowser::logLine(const std::string& line)
{
    if (options_.log)
        out_ << line << "\n";
}

PageInstance* PageBrowser::instanceOf(NPP npp)
{
    // The address of npp inside the instance is the identity. It holds because instances_ stores
    // pointers, so growing the list does not move an instance.
    for (const auto& instance : instances_)
        if (&instance->npp == npp)
            return instance.get();
    return nullptr;
}

// shown_ is the read position in the shared log of message boxes. This has to run after a call
// into a plug-in, or the next collection would credit its boxes to another instance.
void PageBrowser::collectMessages(PageInstance* instance)
{
    const auto& log = vx::ui::shownLog();
    // A log shorter than the position was cleared meanwhile, so reading starts at its beginning.
    if (shown_ > log.size())
        shown_ = 0;
    for (; shown_ < log.size(); ++shown_) {
        if (log[shown_].kind != vx::ui::Shown::Kind::MessageBox)
            continue;
        const std::u16string& text = log[shown_].box.text;
        err_ << "EMBED " << (instance ? instance->number : 0);
        if (instance)
            err_ << " (line " << instance->element.line << ")";
        err_ << ": " << utf16ToUtf8(text) << "\n";
        if (instance) {
            instance->messages.push_back(text);
            if (instance->window)
                InvalidateRect(instance->window, nullptr, TRUE);
        }
    }
}

std::optional<std::string> PageBrowser::resolve(const std::string& url, NPError& why) const
{
    why = NPERR_INVALID_URL;
    // A colon covers schemes and drive letters, a leading slash or backslash absolute paths; only
    // names relative to the page's folder are left.
    if (url.empty() || url.find(':') != std::string::npos || url[0] == '/' || url[0] == '\\')
        return std::nullopt;
    std::string relative = url;
    for (char& c : relative)
        if (c == '\\')
            c = '/';
    // Looks at whole segments: "a/../b.txt" is refused although it would end inside the folder,
    // while "a..b.txt" passes. Backslashes were turned first, so they separate segments too.
    std::stringstream parts(relative);
    for (std::string part; std::getline(parts, part, '/');)
        if (part == "..")
            return std::nullopt;
    const std::string path = pageFolder_ + "/" + relative;
    std::error_code error;
    if (!fs::is_regular_file(path, error)) {
        why = NPERR_FILE_NOT_FOUND;
        return std::nullopt;
    }
    why = NPERR_NO_ERROR;
    return path;
}

// The file is not delivered during the call, since the plug-in is still in the middle of its own
// code; show takes it from the queue later. Without a target the data goes back to the asking
// plug-in, "_top" is only reported, and another target is refused.
NPError PageBrowser::getURL(NPP npp, const char* url, const char* target)
{
    PageInstance* instance = instanceOf(npp);
    NPError result = NPERR_NO_ERROR;
    if (!instance || !url) {
        result = NPERR_INVALID_INSTANCE_ERROR;
    } else if (target && std::strcmp(target, "_top") == 0) {
        out_ << "EMBED " << instance->number << ": the page goes to " << url << "\n";
    } else if (target) {
        result = NPERR_INVALID_PARAM;
    } else if (std::optional<std::string> path = resolve(url, result)) {
        deliveries_.push_back({instance, url, *path, pageContentType(url)});
    }
    logLine("NPN_GetURL(" + std::to_string(instance ? instance->number : 0) + ", " + quoted(url) +
        ", " + quoted(target) + ") -> " + std::to_string(result));
    return result;
}

// The posted bytes are only logged; the answer is the file the URL names, queued as in getURL. A
// target or a file to post is refused.
NPError PageBrowser::postURL(
    NPP npp, const char* url, const char* target, uint32_t len, const char* buf, NPBool file)
{
    PageInstance* instance = instanceOf(npp);
    NPError result = NPERR_NO_ERROR;
    if (!instance || !url) {
        result = NPERR_INVALID_INSTANCE_ERROR;
    } else if (target || file) {
        result = NPERR_INVALID_PARAM;
    } else if (std::optional<std::string> path = resolve(url, result)) {
        deliveries_.push_back({instance, url, *path, pageContentType(url)});
    }
    logLine("NPN_PostURLNotify(" + std::to_string(instance ? instance->number : 0) + ", " +
        quoted(url) + ", " + std::to_string(len) + " bytes \"" +
        std::string(buf ? buf : "", buf ? len : 0) + "\") -> " + std::to_string(result));
    return result;
}

void PageBrowser::status(NPP npp, const char* message)
{
    PageInstance* instance = instanceOf(npp);
    logLine("NPN_Status(" + std::to_string(instance ? instance->number : 0) + ", " +
        quoted(message) + ")");
}

void* PageBrowser::memAlloc(uint32_t size)
{
    // malloc may answer null for 0 bytes, which a plug-in would take for lack of memory, so at
    // least 1 is asked for.
    void* block = std::malloc(size ? size : 1);
    if (block)
        ++blocks_;
    return block;
}

void PageBrowser::memFree(void* block)
{
    if (!block)
        return;
    --blocks_;
    std::free(block);
}

std::string PageBrowser::privateCopy(const std::string& path)
{
    if (tempFolder_.empty())
        return {};
    // The running number keeps files of the same name from different folders apart, as in
    // "1-a.txt" and "2-a.txt".
    const std::string copy =
        tempFolder_ + "/" + std::to_string(++tempCount_) + "-" + fs::path(path).filename().string();
    std::error_code error;
    fs::copy_file(path, copy, fs::copy_options::overwrite_existing, error);
    return error ? std::string() : copy;
}

// The calls follow the NPAPI order: new stream, writes, file name if wanted, destroy stream. The
// stream record and the URL it points to have to live until the last of them.
void PageBrowser::deliver(const Delivery& delivery)
{
    PageInstance& instance = *delivery.instance;
    // A plug-in can ask for a URL inside NPP_New and then fail there; its queued files are dropped
    // here.
    if (!instance.created)
        return;
    const NPPluginFuncs& p = instance.plugin->funcs;
    const std::string number = std::to_string(instance.number);
    std::ifstream in(delivery.path, std::ios::binary);
    std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    NPStream stream{};
    stream.url = delivery.url.c_str();
    stream.end = static_cast<uint32_t>(data.size());
    uint16_t type = NP_NORMAL;
    std::string mime = delivery.type;
    NPError result = p.newstream(&instance.npp, mime.data(), &stream, 0, &type);
    logLine("NPP_NewStream(" + number + ", " + quoted(delivery.url.c_str()) + ", " +
        quoted(mime.c_str()) + ") -> " + std::to_string(result) + ", type " + std::to_string(type));
    collectMessages(&instance);
    // A refused stream was never opened, so NPP_DestroyStream must not follow.
    if (result != NPERR_NO_ERROR)
        return;
    size_t offset = 0;
    while (offset < data.size()) {
        const int32_t ready = p.writeready(&instance.npp, &stream);
        logLine("NPP_WriteReady(" + number + ") -> " + std::to_string(ready));
        if (ready <= 0)
            break;
        // With 150000 bytes and a plug-in ready for more than that, the counts are 65536, 65536
        // and 18928.
        const size_t count = std::min({data.size() - offset, static_cast<size_t>(ready), kChunk});
        const int32_t written = p.write(&instance.npp, &stream, static_cast<int32_t>(offset),
            static_cast<int32_t>(count), data.data() + offset);
        logLine("NPP_Write(" + number + ", " + std::to_string(offset) + ", " +
            std::to_string(count) + " bytes) -> " + std::to_string(written));
        if (written <= 0)
            break;
        // A plug-in may take less than offered and is offered the rest on the next turn; the
        // minimum keeps a reported count above the offer from skipping data.
        offset += std::min(count, static_cast<size_t>(written));
    }
    collectMessages(&instance);
    if (type == NP_ASFILE || type == NP_ASFILEONLY) {
        const std::string copy = privateCopy(delivery.path);
        if (!copy.empty()) {
            p.asfile(&instance.npp, &stream, copy.c_str());
            logLine("NPP_StreamAsFile(" + number + ", " + quoted(delivery.url.c_str()) + ")");
            collectMessages(&instance);
        }
    }
    result = p.destroystream(&instance.npp, &stream, NPRES_DONE);
    logLine("NPP_DestroyStream(" + number + ", done) -> " + std::to_string(result));
    collectMessages(&instance);
}

void PageBrowser::create(PageInstance& instance)
{
    const std::string number = std::to_string(instance.number);
    const auto& attributes = instance.element.attributes;
    const auto source = instance.element.attribute("src");
    const auto type = instance.element.attribute("type");
    instance.plugin = catalog_.find(type.value_or(""), source.value_or(""));
    if (!instance.plugin) {
        err_ << "EMBED " << number << " (line " << instance.element.line << "): no plug-in for "
             << (type ? "the type " + *type : "the file " + source.value_or("(none)")) << "\n";
        return;
    }
    auto log = [this](const std::string& line) { logLine(line); };
    if (catalog_.start(*instance.plugin, &table_, log) != NPERR_NO_ERROR) {
        err_ << "EMBED " << number << ": the plug-in " << instance.plugin->name
             << " cannot be started\n";
        return;
    }
    // Parallel arrays that point into the element's own strings, so these must not change during
    // NPP_New. An attribute without a value has a null entry.
    std::vector<char*> names, values;
    std::string listed;
    for (const auto& [name, value] : attributes) {
        names.push_back(const_cast<char*>(name.c_str()));
        values.push_back(value ? const_cast<char*>(value->c_str()) : nullptr);
        listed += " " + name +
            (value ? "=\"" + (value->size() > 60 ? value->substr(0, 60) + "..." : *value) + "\""
                   : "");
    }
    std::string mime = type.value_or(pageContentType(source.value_or("")));
    const NPError result = instance.plugin->funcs.newp(mime.data(), &instance.npp, NP_EMBED,
        static_cast<int16_t>(names.size()), names.data(), values.data(), nullptr);
    logLine("NPP_New(" + number + ", " + quoted(mime.c_str()) + "," + listed + ") -> " +
        std::to_string(result));
    instance.created = result == NPERR_NO_ERROR;
    // The window is made even when NPP_New failed, so that elementProc can show the plug-in's
    // message in its place.
    instance.window = CreateWindowExW(0, kElementClass, nullptr, WS_CHILD | WS_VISIBLE, instance.x,
        instance.y, instance.width, instance.height, page_, nullptr, nullptr, nullptr);
    SetWindowLongPtrW(instance.window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&instance));
    collectMessages(&instance);
    if (!instance.created)
        return;
    NPWindow window{};
    window.window = instance.window;
    window.x = instance.x;
    window.y = instance.y;
    window.width = static_cast<uint32_t>(instance.width);
    window.height = static_cast<uint32_t>(instance.height);
    window.type = NPWindowTypeWindow;
    const NPError set = instance.plugin->funcs.setwindow(&instance.npp, &window);
    logLine("NPP_SetWindow(" + number + ", " + std::to_string(instance.x) + ", " +
        std::to_string(instance.y) + ", " + std::to_string(instance.width) + " x " +
        std::to_string(instance.height) + ") -> " + std::to_string(set));
    collectMessages(&instance);
    // The element's own file is queued behind those the plug-in asked for during NPP_New or
    // NPP_SetWindow.
    if (source) {
        NPError why = NPERR_NO_ERROR;
        if (std::optional<std::string> path = resolve(*source, why))
            deliveries_.push_back({&instance, *source, *path, mime});
        else
            err_ << "EMBED " << number << ": the page's file " << *source << " cannot be read\n";
    }
}

void PageBrowser::show(const PageReading& page, const std::string& pageName)
{
    for (const PageFault& fault : page.faults)
        err_ << pageName << ":" << fault.line << ": " << fault.text << "\n";
    vx::ui::clearShownLog();
    shown_ = 0;
    int y = kMargin;
    for (const PageEmbed& element : page.embeds) {
        auto instance = std::make_unique<PageInstance>();
        instance->number = static_cast<int>(instances_.size()) + 1;
        instance->element = element;
        instance->x = kMargin;
        instance->y = y;
        instance->width =
            sizeOf(element.attribute("width"), kDefaultWidth, options_.width - 2 * kMargin);
        instance->height = sizeOf(element.attribute("height"), kDefaultHeight, options_.height);
        // Elements are stacked: with heights of 150 and 200 the first two start at y 8 and 166,
        // and a third would start at 374.
        y += instance->height + kMargin;
        instances_.push_back(std::move(instance));
    }
    // Plug-ins start only after the instances are in the list, so a callback during creation finds
    // its instance by npp.
    for (const auto& instance : instances_)
        create(*instance);
    for (int delivered = 0; delivered < kMostDeliveries;) {
        MSG msg;
        // The message queue is emptied before each delivery, because handling a message can make a
        // plug-in ask for more files. Below the limit, the loop ends when no message and no
        // delivery is left.
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&msg);
        if (deliveries_.empty())
            break;
        // Copied out, since the entry is popped before use and the plug-in may add to the queue
        // during deliver.
        const Delivery next = deliveries_.front();
        deliveries_.pop_front();
        deliver(next);
        ++delivered;
    }
    for (const auto& instance : instances_)
        if (instance->created && !GetWindow(instance->window, GW_CHILD) &&
            instance->messages.empty())
            err_ << "EMBED " << instance->number << " (line " << instance->element.line
                 << "): the plug-in shows nothing yet (it waits for files)\n";
    // Boxes raised by the message loop after the last delivery cannot be tied to an instance and
    // are reported under number 0.
    collectMessages(nullptr);
}

bool PageBrowser::writePicture(const std::string& path)
{
    if (!page_)
        return false;
    // Paints the page and its children at once; waiting for WM_PAINT could copy an outdated
    // picture.
    RedrawWindow(
        page_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    const vx::gdi::GdiObject<HBITMAP> bitmap(
        CreateBitmap(options_.width, options_.height, 1, 32, nullptr));
    // The inner block ends the selection before the bitmap is written, because a bitmap should not
    // be read while it is selected into a DC.
    BOOL copied = FALSE;
    {
        const vx::gdi::WindowDc screen(GetDC(page_));
        const vx::gdi::MemoryDc dc(CreateCompatibleDC(nullptr));
        const vx::gdi::Selection onBitmap(dc, bitmap);
        copied = BitBlt(dc, 0, 0, options_.width, options_.height, screen, 0, 0, SRCCOPY);
    }
    return copied && WriteBitmapPng(bitmap, path.c_str());
}

void PageBrowser::close()
{
    if (closed_)
        return;
    closed_ = true;
    // The instances go first, while their windows and libraries still exist. A plug-in's own child
    // windows may run code from its library, so the unload has to wait until the windows are gone.
    for (const auto& instance : instances_) {
        if (!instance->created)
            continue;
        const NPError result = instance->plugin->funcs.destroy(&instance->npp, nullptr);
        logLine(
            "NPP_Destroy(" + std::to_string(instance->number) + ") -> " + std::to_string(result));
        instance->created = false;
    }
    for (const auto& instance : instances_)
        if (instance->window)
            DestroyWindow(instance->window);
    if (page_)
        DestroyWindow(page_);
    page_ = nullptr;
    catalog_.unload([this](const std::string& line) { logLine(line); });
    logLine("browser memory held by the plug-ins: " + std::to_string(blocks_) + " blocks");
    if (!tempFolder_.empty()) {
        // The form with an error code does not throw, which matters because the destructor comes
        // through here.
        std::error_code error;
        fs::remove_all(tempFolder_, error);
    }
}
