#pragma once
// The browser that a page is shown in: a window for the page and one for
// each EMBED element, the plug-in that each element's type or file names,
// and the browser's services to the plug-ins.  URLs are files relative to
// the page's folder (a URL that leaves it, or names another scheme, is
// refused); each download is copied into a private temporary folder that
// goes with the browser; a post is answered with the file its URL names.

#include <deque>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "host/browser/page_reader.h"
#include "host/browser/plugin_catalog.h"
#include "platform/base/handles.h"
#include "platform/npapi/npapi.h"

struct PageInstance {
    int number = 0;  // from 1, in page order
    PageEmbed element;
    PluginLibrary* plugin = nullptr;
    NPP_t npp{};
    bool created = false;
    HWND window = nullptr;  // the element's area of the page
    int x = 0, y = 0, width = 0, height = 0;
    std::vector<std::u16string> messages;  // the plug-in's message boxes
};

struct PageOptions {
    int width = 800;
    int height = 600;
    bool log = false;
};

class PageBrowser {
public:
    // The page's folder, its plug-ins' folder, where the calls are logged
    // (with options.log) and the messages written.
    PageBrowser(std::string pageFolder, const std::string& pluginFolder, const PageOptions& options,
        std::ostream& out, std::ostream& err);
    ~PageBrowser();
    PageBrowser(const PageBrowser&) = delete;
    PageBrowser& operator=(const PageBrowser&) = delete;

    // Makes the instances of the page's elements, delivers their files and
    // runs the message loop until nothing is left to do.
    void show(const PageReading& page, const std::string& pageName);
    // Writes the picture of the page window; false when it cannot.
    bool writePicture(const std::string& path);
    // Destroys the instances, unloads the plug-ins and removes the
    // downloaded files (the destructor does it too).
    void close();

    const std::vector<std::unique_ptr<PageInstance>>& instances() const { return instances_; }
    // Blocks of browser memory the plug-ins hold.
    long heldBlocks() const { return blocks_; }

    // The services of the table (one browser at a time serves them).
    NPError getURL(NPP instance, const char* url, const char* target);
    NPError postURL(NPP instance, const char* url, const char* target, uint32_t len,
        const char* buf, NPBool file);
    void status(NPP instance, const char* message);
    void* memAlloc(uint32_t size);
    void memFree(void* block);

private:
    struct Delivery {
        PageInstance* instance;
        std::string url;
        std::string path;  // the file delivered
        std::string type;
    };

    PageInstance* instanceOf(NPP npp);
    // The file a URL names inside the page's folder, or why it is refused.
    std::optional<std::string> resolve(const std::string& url, NPError& why) const;
    void deliver(const Delivery& delivery);
    void create(PageInstance& instance);
    void collectMessages(PageInstance* instance);
    void logLine(const std::string& line);
    std::string privateCopy(const std::string& path);

    std::string pageFolder_;
    PluginCatalog catalog_;
    PageOptions options_;
    std::ostream& out_;
    std::ostream& err_;
    NPNetscapeFuncs table_{};
    HWND page_ = nullptr;
    std::vector<std::unique_ptr<PageInstance>> instances_;
    std::deque<Delivery> deliveries_;
    std::string tempFolder_;
    int tempCount_ = 0;
    long blocks_ = 0;
    size_t shown_ = 0;  // message boxes already collected
    bool closed_ = false;
};

// The content type a file's extension stands for.
std::string pageContentType(const std::string& fileName);
