/*
 * Holds the templates and the linked lists that carry a report's export and import settings. A
 * setting arrives as a value cell whose source text may have two parts split by a tab: a name or
 * number, then an expression. The setters keep the cell and store both parts separately, with
 * strings held by reference count in RFHeldString. The import classes own no texts and forward to
 * the export templates, so those must outlive them. Lists are chained, and counting a list also
 * counts those behind it.
 */
#include "engine/model/blocks/template_list.h"

#include <new>

#include "engine/base/value_cell.h"
#include "platform/base/wide_string.h"

namespace {

const WCHAR* cellText(const RFValueCell* cell) { return cell ? cell->source : nullptr; }

// A new string of the text after the first tab; null without a tab.
IShString* afterTab(const WCHAR* text)
{
    const WCHAR* tab = text ? crt::wcschr(text, u'\t') : nullptr;
    IShString* s = nullptr;
    if (tab && FAILED(shStringCreate(tab + 1, &s)))
        s = nullptr;
    return s;
}

// The number at the start of the text as _wtol reads it: blanks, a sign,
// digits; 0 when none.  Digits beyond the 32-bit range keep the low bits.
int32_t leadingNumber(const WCHAR* text)
{
    while (*text == u' ' || *text == u'\t' || *text == u'\n' || *text == u'\r')
        ++text;
    bool negative = *text == u'-';
    if (*text == u'-' || *text == u'+')
        ++text;
    // Unsigned, so that overflow wraps instead of being undefined: "4294967297" gives 1.
    uint32_t n = 0;
    for (; *text >= u'0' && *text <= u'9'; ++text)
        n = n * 10 + static_cast<uint32_t>(*text - u'0');
    // Negating in unsigned form also covers the lowest value; for "-5", 0u - 5 converts to -5.
    return static_cast<int32_t>(negative ? 0u - n : n);
}

// Stores a number-and-expression value: the number before the first tab
// (or `absent` without text) and the expression after it.
void splitNumber(const RFValueCell* cell, int32_t absent, int32_t* number, RFHeldString* expression)
{
    const WCHAR* text = cellText(cell);
    if (!text) {
        *number = absent;
        expression->Put(nullptr);
        return;
    }
    *number = leadingNumber(text);
    IShString* after = afterTab(text);
    expression->Put(after);
    // Put took its own reference, so the one from afterTab is given up here.
    if (after)
        after->Release();
}

}  // namespace

void RFHeldString::Put(IShString* string)
{
    // The new string is counted before the old one is released; otherwise putting the same string
    // again could destroy it.
    if (string)
        string->AddRef();
    if (string_)
        string_->Release();
    string_ = string;
}

// A null text or a failed creation clears the field; the old text does not stay.
void RFHeldString::PutText(const WCHAR* text)
{
    IShString* s = nullptr;
    if (text && FAILED(shStringCreate(text, &s)))
        s = nullptr;
    Put(s);
    if (s)
        s->Release();
}

const WCHAR* RFHeldString::Text() const
{
    const WCHAR* text = nullptr;
    if (string_)
        string_->GetText(&text);
    return text;
}

// A null equals nothing, not even another null, and a failed comparison counts as different.
bool rfSameString(IShString* a, IShString* b)
{
    if (!a || !b)
        return false;
    int32_t result = 1;
    return SUCCEEDED(a->Compare(b, &result)) && result == 0;
}

// Import view.

CRF_ImportDataXMLTemplate* CRF_ImportDataXMLTemplate::FindByName(IShString* name)
{
    CRF_ExportDataXMLTemplate* t = owner_->FindByName(name);
    return t ? t->GetImportInterface() : nullptr;
}

CRF_ImportDataXMLTemplate* CRF_ImportDataXMLTemplate::GetNext()
{
    CRF_ExportDataXMLTemplate* t = owner_->GetNext();
    return t ? t->GetImportInterface() : nullptr;
}

CRF_ImportDataXMLTemplate* CRF_ImportDataXMLTemplate::GetPrevious()
{
    CRF_ExportDataXMLTemplate* t = owner_->GetPrevious();
    return t ? t->GetImportInterface() : nullptr;
}

IShString* CRF_ImportDataXMLTemplate::get_Name() { return owner_->get_Name(); }
IShString* CRF_ImportDataXMLTemplate::get_Comment() { return owner_->get_Comment(); }
IShString* CRF_ImportDataXMLTemplate::get_XML() { return owner_->get_XML(); }
IShString* CRF_ImportDataXMLTemplate::get_Encoding() { return owner_->get_Encoding(); }
IShString* CRF_ImportDataXMLTemplate::get_PublicId() { return owner_->get_PublicId(); }
IShString* CRF_ImportDataXMLTemplate::get_SystemId() { return owner_->get_SystemId(); }
IShString* CRF_ImportDataXMLTemplate::get_InternalSubset() { return owner_->get_InternalSubset(); }
IShString* CRF_ImportDataXMLTemplate::get_Options() { return owner_->get_Options(); }

// Templates.

RFHeldString& CRF_ExportDataXMLTemplate::FieldOf(int field)
{
    switch (field) {
    case COMMENT:
        return comment_;
    case ENCODING:
        return encoding_;
    case INTERNALSUBSET:
        return internalSubset_;
    case NAME:
        return name_;
    case OPTIONS:
        return options_;
    case PUBLICID:
        return publicId_;
    case SYSTEMID:
        return systemId_;
    // Any id without a case lands on the document text, so callers must reject a failed keyword
    // search, which is negative, before they call.
    default:
        return xml_;
    }
}

RFHeldString& CRF_ExportDataXHTMLTemplate::FieldOf(int field)
{
    switch (field) {
    case COMMENT:
        return comment_;
    case NAME:
        return name_;
    default:
        return xhtml_;
    }
}

// Lists.

CRF_DataTemplateList* CRF_DataTemplateList::FindList(int32_t kind)
{
    for (CRF_DataTemplateList* list = this; list; list = list->next_)
        if (list->kind_ == kind)
            return list;
    return nullptr;
}

// Counts this list and all behind it, not those before it, which matches what Release takes back.
int32_t CRF_DataTemplateList::AddRef()
{
    int32_t count = ++refs_;
    if (next_)
        next_->AddRef();
    return count;
}

int32_t CRF_DataTemplateList::Release()
{
    // The tail goes first. A next list that dies here clears our next_ through its own previous_
    // link, so the test below does not touch a deleted list. With counts of 1 in xml, pdf, xhtml,
    // a Release of xml deletes xhtml, then pdf, then xml.
    if (next_)
        next_->Release();
    int32_t count = --refs_;
    if (count == 0) {
        // The lists behind this one have their own counts; one that still
        // lives loses its link back.
        if (next_ && next_->previous_ == this)
            next_->previous_ = nullptr;
        if (previous_ && previous_->next_ == this)
            previous_->next_ = nullptr;
        delete this;
    }
    return count;
}

// Stores the cell without freeing the one before; that is the caller's part. "Inv\tx+1" gives the
// name "Inv" and the expression "x+1"; without a tab the whole text is the name.
void CRF_DataTemplateList::setUseTemplate(RFValueCell* cell)
{
    useTemplate_ = cell;
    const WCHAR* text = cellText(cell);
    if (!text) {
        useName_.Put(nullptr);
        useExpression_.Put(nullptr);
        return;
    }
    const WCHAR* tab = crt::wcschr(text, u'\t');
    IShString* name = nullptr;
    HRESULT made = tab ? shStringCreateN(text, static_cast<uint32_t>(tab - text), &name)
                       : shStringCreate(text, &name);
    useName_.Put(SUCCEEDED(made) ? name : nullptr);
    if (SUCCEEDED(made) && name)
        name->Release();
    IShString* after = afterTab(text);
    useExpression_.Put(after);
    if (after)
        after->Release();
}

// Links at the end of the chain, wherever in it the call starts. Setting previous_ is what lets
// Release unlink a dying list.
void CRF_DataTemplateList::AppendList(CRF_DataTemplateList* list)
{
    CRF_DataTemplateList* last = this;
    while (last->next_)
        last = last->next_;
    last->next_ = list;
    if (list)
        list->previous_ = last;
}

namespace {

// 1 when the text may be stored without looking at the templates.
bool acceptedUnchecked(const RFValueCell* cell)
{
    const WCHAR* text = cellText(cell);
    return !text || !*text || crt::wcschr(text, u'\t');
}

template <class T>
int acceptName(T* first, const RFValueCell* cell)
{
    if (acceptedUnchecked(cell))
        return 1;
    // A plain name cannot match when the list has no templates.
    if (!first)
        return 0;
    IShString* name = nullptr;
    if (FAILED(shStringCreate(cellText(cell), &name)) || !name)
        return 0;
    bool found = first->FindByName(name) != nullptr;
    name->Release();
    return found ? 1 : 0;
}

}  // namespace

template <class T>
int RFTemplateOwner<T>::AcceptUseTemplate(const RFValueCell* cell)
{
    return acceptName(FirstTemplate(), cell);
}

// The member is defined only in this source file, so each template type used with RFTemplateOwner
// needs its instantiation here for other files to link.
template class RFTemplateOwner<CRF_ExportDataXMLTemplate>;
template class RFTemplateOwner<CRF_ExportDataXHTMLTemplate>;

int CRF_ImportDataXMLTemplateList::AcceptUseTemplate(const RFValueCell* cell)
{
    return acceptName(FirstTemplate(), cell);
}

void CRF_ExportDataXMLTemplateList::setHeadGroups(RFValueCell* cell)
{
    headGroupsValue_ = cell;
    // Without a text this setting is 1, unlike the three setters below, which fall back to 0.
    splitNumber(cell, 1, &headGroups_, &headGroupsExpression_);
}

void CRF_ExportDataXMLTemplateList::setIncludeWhitespace(RFValueCell* cell)
{
    includeWhitespaceValue_ = cell;
    splitNumber(cell, 0, &includeWhitespace_, &includeWhitespaceExpression_);
}

void CRF_ExportDataPDF::setDistillCustomPostScript(RFValueCell* cell)
{
    customPostScriptValue_ = cell;
    splitNumber(cell, 0, &customPostScript_, &customPostScriptExpression_);
}

void CRF_ExportDataPDF::setXSLFOPPrint(RFValueCell* cell)
{
    fopPrintValue_ = cell;
    splitNumber(cell, 0, &fopPrint_, &fopPrintExpression_);
}

CRF_DataTemplateList* rfNewExportChain()
{
    auto* xml = new (std::nothrow) CRF_ExportDataXMLTemplateList;
    auto* pdf = new (std::nothrow) CRF_ExportDataPDF;
    auto* xhtml = new (std::nothrow) CRF_ExportDataXHTMLTemplateList;
    // The lists are not linked yet, so each one that was made is released by itself.
    if (!xml || !pdf || !xhtml) {
        for (CRF_DataTemplateList* list :
            {static_cast<CRF_DataTemplateList*>(xml), static_cast<CRF_DataTemplateList*>(pdf),
                static_cast<CRF_DataTemplateList*>(xhtml)})
            if (list)
                list->Release();
        return nullptr;
    }
    // The XML list is the head, and the caller holds the chain through it: one Release there
    // reaches the PDF and XHTML lists too.
    xml->AppendList(pdf);
    xml->AppendList(xhtml);
    return xml;
}
