// The profile-file functions.  The file name is first offered to the host's
// file-name callback, whose answer replaces it.  The file is then looked
// for by the existence search of the file opener (the current directory),
// and named by the full path that search makes; a name it does not find is
// passed on as written, which the profile calls look for in the
// configuration directory.

#include "engine/expr/profile_functions.h"

#include <cmath>
#include <string>

#include "engine/base/report_port.h"
#include "engine/base/report_record.h"
#include "engine/expr/eval_support.h"
#include "platform/nls/code_pages.h"
#include "platform/settings/profile.h"
#include "runtime/os/files/open_file.h"

namespace {

// Characters profilestring() answers at most, the terminator included.
constexpr DWORD kValueRoom = 256;
// Characters of the buffer the host's callback resolves a file name into
// (one more stays 0, so the name always ends).
constexpr int32_t kResolvedRoom = 1024;

bool trusted(const RFEvalContext* context)
{
    return !context->report || context->report->trusted != 0;
}

// The four arguments evaluated: file, section and key as strings; the
// default as a string or a number.  Releases what it took on every path.
class ProfileArgs {
public:
    ProfileArgs(const RFExprNode* node, const RFEvalContext* context, bool numberDefault)
        : context_(context)
    {
        auto* const* operands = static_cast<const RFExprQuad*>(node)->operands;
        for (int i = 0; i < 3; ++i)
            if (!(texts_[i] = rfExprEvalString(operands[i], context)))
                return;
        if (numberDefault) {
            number_ = rfExprEvalNumber(operands[3], context);
            complete_ = !rfIsNullNumber(number_);
        } else {
            texts_[3] = rfExprEvalString(operands[3], context);
            complete_ = texts_[3] != nullptr;
        }
    }
    ~ProfileArgs()
    {
        for (RFExprString* text : texts_)
            rfEvalRelease(context_, text);
    }
    ProfileArgs(const ProfileArgs&) = delete;
    ProfileArgs& operator=(const ProfileArgs&) = delete;

    bool complete() const { return complete_; }
    const char16_t* section() const { return texts_[1]->text; }
    const char16_t* key() const { return texts_[2]->text; }
    const char16_t* textDefault() const { return texts_[3]->text; }
    INT numberDefault() const { return rfEvalTruncate32(number_); }

    // The name the host resolves the given one to (else the given one); its
    // full path when the existence search finds it, else that name.
    std::u16string file() const
    {
        std::u16string name = texts_[0]->text;
        RFReportRecord* report = context_->report;
        if (report && report->object) {
            WCHAR resolved[kResolvedRoom + 1] = {};
            if (rfPortOf(report).resolveFileName(report, name.c_str(), resolved, kResolvedRoom))
                name = resolved;
        }
        OsOpenInfo info{};
        if (osOpenFile(name.c_str(), &info, OS_OF_EXIST) == OS_OPEN_DONE) {
            WCHAR path[MAX_PATH + 1] = {};
            if (MultiByteToWideChar(CP_ACP, 0, info.path, -1, path, MAX_PATH) > 0)
                return path;
        }
        return name;
    }

private:
    const RFEvalContext* context_;
    RFExprString* texts_[4] = {};
    long double number_ = RF_NULL_NUMBER;
    bool complete_ = false;
};

}  // namespace

RFExprString* rfEvalProfileString(const RFExprNode* node, const RFEvalContext* context)
{
    ProfileArgs args(node, context, false);
    if (!args.complete())
        return nullptr;
    if (!trusted(context))
        return rfEvalNewString(
            context, args.textDefault(), std::char_traits<char16_t>::length(args.textDefault()));
    WCHAR value[kValueRoom] = {};
    const DWORD length = GetPrivateProfileStringW(
        args.section(), args.key(), args.textDefault(), value, kValueRoom, args.file().c_str());
    return rfEvalNewString(context, value, length);
}

long double rfEvalProfileInt(const RFExprNode* node, const RFEvalContext* context)
{
    ProfileArgs args(node, context, true);
    if (!args.complete())
        return RF_NULL_NUMBER;
    if (!trusted(context))
        return args.numberDefault();
    return static_cast<int32_t>(GetPrivateProfileIntW(
        args.section(), args.key(), args.numberDefault(), args.file().c_str()));
}
