#include "host/command/reportflow_command.h"

#include <fstream>
#include <iterator>
#include <sstream>

#include "engine/model/report_record.h"
#include "engine/window/report_requests.h"
#include "host/command/image_verb.h"
#include "platform/base/utf.h"

namespace {

const char kUsage[] =
    "usage: reportflow [--untrusted] check FILE... | syntax FILE | describe FILE [-m STMT]... "
    "REQ | modify FILE STMT... [-o OUT] | image FILE -o OUT [--other-order]";

std::string utf8(const WCHAR* text)
{
    return text ? utf16ToUtf8(std::u16string_view(text)) : std::string();
}

// A compiled report made ready without a window; destroyed with the holder.
class Report {
public:
    ~Report() { rfDestroyReport(m_record); }
    // Empty on success, else the engine's error text.
    std::string compile(const std::u16string& source, bool trusted)
    {
        WCHAR error[256] = {};
        m_record = rfCompile(source.c_str(), error, nullptr, trusted ? RF_COMPILE_TRUSTED : 0);
        if (!m_record)
            return error[0] ? utf8(error) : std::string("the source is empty");
        prepare();
        return {};
    }
    // A report read from an image file, or a source compiled: 0, 1 with
    // the engine's error, 2 when the file cannot be read.
    int load(const std::string& path, bool trusted, std::string* error)
    {
        switch (loadReportImage(path, trusted, &m_record, error)) {
        case ImageFile::Loaded:
            prepare();
            return 0;
        case ImageFile::Failed:
            return 1;
        case ImageFile::None:
            break;
        }
        std::u16string source;
        if (!readReportSource(path, source)) {
            *error = "cannot read " + path;
            return 2;
        }
        *error = compile(source, trusted);
        return error->empty() ? 0 : 1;
    }
    std::string describe(const std::string& request)
    {
        WCHAR* text = Get_Describe(m_record, utf8ToUtf16(request).c_str());
        std::string answer = utf8(text);
        memFree(m_record->context, text);
        return answer;
    }
    // Empty on success, else the error text.
    std::string modify(const std::string& statement, bool* failed)
    {
        WCHAR* error = rfModify(m_record->object, utf8ToUtf16(statement).c_str());
        *failed = error != nullptr;
        std::string text = utf8(error);
        if (error)
            memFree(m_record->context, error);
        return text;
    }

private:
    void prepare()
    {
        RFWindowlessSetup setup{m_record, nullptr};
        rfPrepareWindowless(&setup);
    }

    RFReportRecord* m_record = nullptr;
};

struct Options {
    bool trusted = true;
    std::vector<std::string> words;
};

int usage(std::ostream& err)
{
    err << kUsage << "\n";
    return 2;
}

// Reads FILE (an image, or a source compiled); answers 0, or the exit
// status after a message.
int open(Report& report, const std::string& path, bool trusted, std::ostream& err)
{
    std::string error;
    const int status = report.load(path, trusted, &error);
    if (status == 2)
        err << "reportflow: " << error << "\n";
    else if (status != 0)
        err << path << ": " << error << "\n";
    return status;
}

int check(const Options& o, std::ostream& out, std::ostream& err)
{
    if (o.words.size() < 2)
        return usage(err);
    int status = 0;
    for (size_t i = 1; i < o.words.size(); ++i) {
        const std::string& path = o.words[i];
        Report report;
        std::string error;
        const int loaded = report.load(path, o.trusted, &error);
        if (loaded == 2) {
            err << "reportflow: " << error << "\n";
            return 2;
        }
        out << path << ": " << (loaded == 0 ? "ok" : error) << "\n";
        if (loaded != 0)
            status = 1;
    }
    return status;
}

int syntax(const Options& o, std::ostream& out, std::ostream& err)
{
    if (o.words.size() != 2)
        return usage(err);
    Report report;
    if (int status = open(report, o.words[1], o.trusted, err))
        return status;
    out << report.describe("reportflow.syntax");
    return 0;
}

int describe(const Options& o, std::ostream& out, std::ostream& err)
{
    std::vector<std::string> statements;
    std::string request;
    bool haveRequest = false;
    for (size_t i = 2; i < o.words.size(); ++i) {
        if (o.words[i] == "-m") {
            if (++i >= o.words.size())
                return usage(err);
            statements.push_back(o.words[i]);
        } else if (!haveRequest) {
            request = o.words[i];
            haveRequest = true;
        } else {
            return usage(err);
        }
    }
    if (o.words.size() < 2 || !haveRequest)
        return usage(err);
    Report report;
    if (int status = open(report, o.words[1], o.trusted, err))
        return status;
    for (const std::string& statement : statements) {
        bool failed = false;
        std::string error = report.modify(statement, &failed);
        if (failed) {
            err << error << "\n";
            return 1;
        }
    }
    out << report.describe(request) << "\n";
    return 0;
}

int modify(const Options& o, std::ostream& out, std::ostream& err)
{
    std::vector<std::string> statements;
    std::string output;
    for (size_t i = 2; i < o.words.size(); ++i) {
        if (o.words[i] == "-o") {
            if (++i >= o.words.size() || !output.empty())
                return usage(err);
            output = o.words[i];
        } else {
            statements.push_back(o.words[i]);
        }
    }
    if (o.words.size() < 2 || statements.empty())
        return usage(err);
    Report report;
    if (int status = open(report, o.words[1], o.trusted, err))
        return status;
    for (const std::string& statement : statements) {
        bool failed = false;
        std::string error = report.modify(statement, &failed);
        if (failed) {
            err << error << "\n";
            return 1;
        }
    }
    std::string source = report.describe("reportflow.syntax");
    if (output.empty()) {
        out << source;
        return 0;
    }
    std::ofstream file(output, std::ios::binary);
    file << source;
    file.close();
    if (!file) {
        err << "reportflow: cannot write " << output << "\n";
        return 2;
    }
    return 0;
}

}  // namespace

bool readReportSource(const std::string& path, std::u16string& text)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return false;
    std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (file.bad())
        return false;
    auto byte = [&](size_t i) { return static_cast<unsigned char>(bytes[i]); };
    if (bytes.size() >= 2 &&
        ((byte(0) == 0xFF && byte(1) == 0xFE) || (byte(0) == 0xFE && byte(1) == 0xFF))) {
        if (bytes.size() % 2 != 0)
            return false;
        bool little = byte(0) == 0xFF;
        text.clear();
        for (size_t i = 2; i + 1 < bytes.size(); i += 2) {
            char16_t unit = little ? static_cast<char16_t>(byte(i) | (byte(i + 1) << 8))
                                   : static_cast<char16_t>((byte(i) << 8) | byte(i + 1));
            text.push_back(unit);
        }
    } else {
        size_t start =
            bytes.size() >= 3 && byte(0) == 0xEF && byte(1) == 0xBB && byte(2) == 0xBF ? 3 : 0;
        if (!utf8ToUtf16(std::string_view(bytes).substr(start), text, true))
            return false;
    }
    // A zero character would end the text early: such a file is no source.
    return text.find(u'\0') == std::u16string::npos;
}

int reportflowCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    Options o;
    for (const std::string& a : args) {
        if (a == "--untrusted")
            o.trusted = false;
        else
            o.words.push_back(a);
    }
    if (o.words.empty())
        return usage(err);
    const std::string& verb = o.words[0];
    if (verb == "check")
        return check(o, out, err);
    if (verb == "syntax")
        return syntax(o, out, err);
    if (verb == "describe")
        return describe(o, out, err);
    if (verb == "modify")
        return modify(o, out, err);
    if (verb == "image")
        return reportflowImage(o.words, o.trusted, out, err);
    return usage(err);
}
