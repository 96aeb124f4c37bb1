// The trace writer: lines of UTF-8 text in a file it creates.

#include "peers/xmlparser/xml_trace.h"

#include <cstdio>
#include <new>
#include <string>

#include "platform/base/utf.h"
#include "runtime/com/com_object.h"

namespace vx::xml {

namespace {

// Open has to succeed before anything can be written: while file_ is null, WriteText and EndLine
// answer E_FAIL.
class XmlTrace final : public ComObject<XmlTrace, IXmlTrace> {
public:
    ~XmlTrace()
    {
        if (file_)
            std::fclose(file_);
    }
    void* interfaceFor(REFIID riid)
    {
        if (riid == IID_IUnknown || riid == IID_IXmlTrace)
            return static_cast<IXmlTrace*>(this);
        return nullptr;
    }
    HRESULT Open(const WCHAR* fileName) override
    {
        if (!fileName || !*fileName)
            return E_INVALIDARG;
        // The name is converted before the current file is closed, so a refused name leaves that
        // file open and in use.
        const std::optional<std::string> name = utf16ToUtf8Exact(fileName);
        if (!name)
            return E_FAIL;
        if (file_)
            std::fclose(file_);
        // If this fails, file_ becomes null, and later writes answer E_FAIL instead of using the
        // stream closed above.
        file_ = std::fopen(name->c_str(), "wb");
        return file_ ? S_OK : E_FAIL;
    }
    HRESULT WriteText(const WCHAR* text) override
    {
        if (!file_)
            return E_FAIL;
        if (!text)
            return S_OK;
        // Unlike the name, text with a lone surrogate is accepted and written with U+FFFD in its
        // place.
        const std::string bytes = utf16ToUtf8(text);
        return std::fwrite(bytes.data(), 1, bytes.size(), file_) == bytes.size() ? S_OK : E_FAIL;
    }
    HRESULT EndLine() override
    {
        if (!file_)
            return E_FAIL;
        // The flush hands each finished line to the system, so it survives a later crash of the
        // process.
        return std::fputc('\n', file_) != EOF && std::fflush(file_) == 0 ? S_OK : E_FAIL;
    }

private:
    std::FILE* file_ = nullptr;
};

}  // namespace

IXmlTrace* newXmlTrace() { return new (std::nothrow) XmlTrace; }

}  // namespace vx::xml
