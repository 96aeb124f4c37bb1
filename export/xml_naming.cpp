// Naming helpers of the XML export.

#include "export/xml_naming.h"

#include <string>

#include "export/xml_facade.h"

namespace {

// Derives file names, qualified names and the encoding name for the export and hands them back
// through the caller's string reference, doing nothing when that reference is null. The name test
// builds a throwaway document instead of checking characters itself. The functions share no state.
constexpr size_t kMostStemUnits = 255;

}  // namespace

void rfXMLMetadataFileName(const WCHAR* path, int32_t metadataType, RFStrRef* out)
{
    if (!out)
        return;
    const std::u16string whole = path ? path : u"";
    // Only a dot of the file's own name begins an extension.
    const size_t slash = whole.find_last_of(u"/\\");
    const size_t dot = whole.rfind(u'.');
    // In "out/v1.2/data" the last dot is at 6 and the last slash at 8, so nothing is cut and a
    // schema gets "out/v1.2/data.xsd".
    const bool extended =
        dot != std::u16string::npos && (slash == std::u16string::npos || dot > slash);
    std::u16string name = whole.substr(0, extended ? dot : whole.size());
    // The limit counts the whole path, folders included, and applies before the suffix, so a
    // result can reach 259 units.
    if (name.size() > kMostStemUnits)
        name.resize(kMostStemUnits);
    if (metadataType == RF_XML_METADATA_SCHEMA)
        name += u".xsd";
    else if (metadataType == RF_XML_METADATA_DTD)
        name += u".dtd";
    out->assignText(name.c_str());
}

bool rfXMLIsValidName(const WCHAR* name)
{
    if (!name || !*name)
        return false;
    RFXML probe;
    RFXMLNode root;
    return SUCCEEDED(probe.createDocument(u"", name, name, u"", u"", &root)) && root;
}

void rfXMLQualifiedName(const WCHAR* prefix, const WCHAR* local, RFStrRef* out)
{
    if (!out)
        return;
    const bool hasPrefix = prefix && *prefix;
    const bool hasLocal = local && *local;
    if (hasPrefix && hasLocal) {
        const std::u16string joined = std::u16string(prefix) + u':' + local;
        out->assignText(joined.c_str());
    } else if (hasPrefix) {
        out->assignText(prefix);
    } else if (hasLocal) {
        out->assignText(local);
    }
}

void rfXMLDefaultEncoding(RFStrRef* out)
{
    if (out)
        out->assignText(u"UTF-16LE");
}
