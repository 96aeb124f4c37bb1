/*
 * Writes saved rows as an XML document. begin derives the root and row names from the path and
 * writes the declaration and the opening root tag; addField stores a valid element name for each
 * column; writeValue gathers a row in text_ and writes it after the last cell; end closes the
 * root. The calls must come in that order, since the values take their tags from the stored
 * columns and from the names begin has set. Text is built as UTF-16 and turned into little-endian
 * bytes just before each write.
 */
#include "export/xml_data_writer.h"

#include "export/delimited_text.h"
#include "export/save_as_file.h"
#include "platform/base/utf.h"
#include "runtime/os/files/path_parts.h"

namespace {

// The longest root name, and the part of it the row name keeps.
constexpr size_t kRootName = 99;
// With the four units of the suffix, a row name has at most 96 + 4 = 100 units.
constexpr size_t kRowStem = 96;
constexpr std::u16string_view kRowSuffix = u"_row";
constexpr std::u16string_view kNoName = u"(None)";
constexpr std::u16string_view kColumn = u"column";
constexpr std::u16string_view kRows = u"rows";
constexpr int32_t kPathRoom = 1024;

bool between(char32_t c, char32_t low, char32_t high) { return c >= low && c <= high; }

// Characters that may begin an XML name (the colon, which names a
// namespace prefix, left out).
bool nameStart(char32_t c)
{
    return between(c, u'A', u'Z') || between(c, u'a', u'z') || c == u'_' ||
        between(c, 0xC0, 0xD6) || between(c, 0xD8, 0xF6) || between(c, 0xF8, 0x2FF) ||
        between(c, 0x370, 0x37D) || between(c, 0x37F, 0x1FFF) || between(c, 0x200C, 0x200D) ||
        between(c, 0x2070, 0x218F) || between(c, 0x2C00, 0x2FEF) || between(c, 0x3001, 0xD7FF) ||
        between(c, 0xF900, 0xFDCF) || between(c, 0xFDF0, 0xFFFD) || between(c, 0x10000, 0xEFFFF);
}

// Whatever may begin a name may also continue it; digits, the hyphen, the full stop and the
// combining marks may only continue it.
bool nameChar(char32_t c)
{
    return nameStart(c) || c == u'-' || c == u'.' || between(c, u'0', u'9') || c == 0xB7 ||
        between(c, 0x300, 0x36F) || between(c, 0x203F, 0x2040);
}

// The character at i (a surrogate pair as one) and its length in units;
// a lone surrogate answers 0xFFFF, which no name or text may hold.
char32_t characterAt(std::u16string_view text, size_t i, size_t* units)
{
    const char16_t c = text[i];
    *units = 1;
    if (isHighSurrogate(c) && i + 1 < text.size() && isLowSurrogate(text[i + 1])) {
        *units = 2;
        return codePointOfPair(c, text[i + 1]);
    }
    return isSurrogate(c) ? 0xFFFF : c;
}

// Characters an XML document can hold.
bool xmlChar(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || between(c, 0x20, 0xD7FF) ||
        between(c, 0xE000, 0xFFFD) || between(c, 0x10000, 0x10FFFF);
}

}  // namespace

std::u16string rfXmlElementName(std::u16string_view text, std::u16string_view fallback)
{
    std::u16string name;
    for (size_t i = 0, units = 0; i < text.size(); i += units) {
        const char32_t c = characterAt(text, i, &units);
        // A character that may continue a name but not begin it is kept behind an underscore:
        // "2nd" becomes "_2nd". One that no name can hold is replaced instead, so " a" becomes
        // "_a" and not "__a". A surrogate pair is judged as one character and gives at most one
        // underscore.
        if (name.empty() && !nameStart(c) && nameChar(c))
            name.push_back(u'_');
        if (nameChar(c))
            name.append(text.substr(i, units));
        else
            name.push_back(u'_');
    }
    // Every character of the text adds at least one unit, so the name is empty only for an empty
    // text.
    return name.empty() ? std::u16string(fallback) : name;
}

void rfXmlAppendEscaped(std::u16string* out, std::u16string_view text)
{
    for (size_t i = 0, units = 0; i < text.size(); i += units) {
        const char32_t c = characterAt(text, i, &units);
        switch (c) {
        case u'&':
            out->append(u"&amp;");
            break;
        case u'<':
            out->append(u"&lt;");
            break;
        case u'>':
            out->append(u"&gt;");
            break;
        case u'"':
            out->append(u"&quot;");
            break;
        case u'\r':
            // A reader turns a bare CR into a line feed.
            out->append(u"&#13;");
            break;
        default:
            // Control characters such as 0x1 fail this test and are dropped, and so is a lone
            // surrogate, which arrives here as 0xFFFF. Tab and line feed pass through unchanged.
            if (xmlChar(c))
                out->append(text.substr(i, units));
            break;
        }
    }
}

namespace {

// The UTF-16 text as little-endian bytes.
std::string littleEndian(std::u16string_view text)
{
    std::string bytes;
    bytes.reserve(text.size() * 2);
    for (const char16_t c : text) {
        // Low byte first, whatever the byte order of the machine: U+20AC gives AC, then 20.
        bytes.push_back(static_cast<char>(c & 0xFF));
        bytes.push_back(static_cast<char>(c >> 8));
    }
    return bytes;
}

// The root name of the path: its file name up to the first ".", blanks as
// "_", at most 99 characters.
std::u16string rootName(const WCHAR* path)
{
    WCHAR name[kPathRoom] = {};
    // A null path or a failed lookup leaves an empty stem, for which the name below falls back to
    // "rows".
    if (!path || osPathFileName(path, name, kPathRoom) < 0)
        name[0] = 0;
    std::u16string stem(name);
    // "Q1 sales.v2.xml" is cut to "Q1 sales" and ends as "Q1_sales". Without a dot the whole name
    // stays; with a leading dot nothing does, and the fallback is used.
    stem = stem.substr(0, stem.find(u'.'));
    for (char16_t& c : stem)
        if (c == u' ')
            c = u'_';
    std::u16string root = rfXmlElementName(stem, kRows);
    // Unit 99 is the first to be cut off. If it is the second half of a surrogate pair, the first
    // half at 98 goes too, as half a pair would make the name invalid.
    if (root.size() > kRootName)
        root.resize(isLowSurrogate(root[kRootName]) ? kRootName - 1 : kRootName);
    return root;
}

}  // namespace

// The encoding argument is ignored: the file is UTF-16 little endian whatever the save asks for.
RFSaveAsFile* RFXmlDataWriter::begin(MemContext* context, MemSubPool* owner, const WCHAR* path,
    int32_t rowCount, int32_t columnCount, int32_t options, int32_t)
{
    RFSaveAsFile* file = createFile(context, owner, path, rowCount, columnCount, options);
    if (!file)
        return nullptr;
    root_ = rootName(path);
    // The same care for a surrogate pair at the cut: the stem keeps 96 units, or 95 when unit 96
    // is a second half. The size is tested first because a short root has no such unit.
    const size_t stem =
        root_.size() > kRowStem && isLowSurrogate(root_[kRowStem]) ? kRowStem - 1 : kRowStem;
    row_ = root_.substr(0, stem) + std::u16string(kRowSuffix);
    // Drops what an earlier save with this writer may have left of a row.
    text_.clear();
    // The leading U+FEFF becomes the bytes FF FE, the byte order mark of the file.
    const std::u16string head =
        u"\uFEFF<?xml version=\"1.0\" encoding=\"UTF-16LE\"?>\r\n<" + root_ + u">\r\n";
    return put(file, littleEndian(head)) ? file : abandon(file);
}

int32_t RFXmlDataWriter::addField(
    RFSaveAsFile* file, const WCHAR* name, int32_t width, int32_t kind)
{
    // A null name counts as empty and becomes "column". "(None)" is given the same name, as it
    // would otherwise turn into "_None_".
    const std::u16string_view given = name ? name : u"";
    const std::u16string element =
        given == kNoName ? std::u16string(kColumn) : rfXmlElementName(given, kColumn);
    return rfSaveAsAddColumn(file, element.c_str(), width, static_cast<uint8_t>(kind)) ? 1 : 0;
}

int32_t RFXmlDataWriter::writeValue(RFSaveAsFile* file, const void* value)
{
    if (file->columnCount <= 0)
        return 0;
    const RFSaveAsColumn& column = file->columns[file->currentColumn];
    if (file->currentColumn == 0)
        text_.append(u"\t<").append(row_).append(u">\r\n");
    text_.append(u"\t\t<").append(column.name).append(u">");
    // A null value still gets its opening and closing tags, with nothing between them.
    if (value) {
        std::u16string cell;
        // A string is taken as it is; other kinds are formatted without quoting, since escaping
        // does that work here.
        const bool isString = column.kind == RF_KIND_STRING;
        if (isString)
            cell = static_cast<const WCHAR*>(value);
        else
            rfAppendValueText(&cell, file, column.kind, value, RFQuoting::None, file->timeFraction);
        rfXmlAppendEscaped(&text_, cell);
    }
    text_.append(u"</").append(column.name).append(u">\r\n");
    // Until the row is complete its text stays in memory, and 1 is answered with nothing written
    // yet. A write error therefore shows at the last cell of a row.
    if (!rfSaveAsNextCell(file))
        return 1;
    text_.append(u"\t</").append(row_).append(u">\r\n");
    const bool written = put(file, littleEndian(text_));
    // Emptied whether or not the write went through, so the next row does not repeat this one.
    text_.clear();
    return written ? 1 : 0;
}

int32_t RFXmlDataWriter::end(RFSaveAsFile* file)
{
    if (!file)
        return 0;
    const std::u16string tail = text_ + u"</" + root_ + u">\r\n";
    text_.clear();
    // The closing root tag is written while the argument is evaluated, so before finish runs, and
    // finish is told whether it went through.
    return finish(file, put(file, littleEndian(tail)));
}
