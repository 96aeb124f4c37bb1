#include "engine/model/blocks/template_list.h"

#include <new>

#include "engine/expr/value_cell.h"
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
    uint32_t n = 0;
    for (; *text >= u'0' && *text <= u'9'; ++text)
        n = n * 10 + static_cast<uint32_t>(*text - u'0');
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
    if (after)
        after->Release();
}

}  // namespace

void RFHeldString::Put(IShString* string)
{
    if (string)
        string->AddRef();
    if (m_string)
        m_string->Release();
    m_string = string;
}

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
    if (m_string)
        m_string->GetText(&text);
    return text;
}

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
    CRF_ExportDataXMLTemplate* t = m_owner->FindByName(name);
    return t ? t->GetImportInterface() : nullptr;
}

CRF_ImportDataXMLTemplate* CRF_ImportDataXMLTemplate::GetNext()
{
    CRF_ExportDataXMLTemplate* t = m_owner->GetNext();
    return t ? t->GetImportInterface() : nullptr;
}

CRF_ImportDataXMLTemplate* CRF_ImportDataXMLTemplate::GetPrevious()
{
    CRF_ExportDataXMLTemplate* t = m_owner->GetPrevious();
    return t ? t->GetImportInterface() : nullptr;
}

IShString* CRF_ImportDataXMLTemplate::get_Name() { return m_owner->get_Name(); }
IShString* CRF_ImportDataXMLTemplate::get_Comment() { return m_owner->get_Comment(); }
IShString* CRF_ImportDataXMLTemplate::get_XML() { return m_owner->get_XML(); }
IShString* CRF_ImportDataXMLTemplate::get_Encoding() { return m_owner->get_Encoding(); }
IShString* CRF_ImportDataXMLTemplate::get_PublicId() { return m_owner->get_PublicId(); }
IShString* CRF_ImportDataXMLTemplate::get_SystemId() { return m_owner->get_SystemId(); }
IShString* CRF_ImportDataXMLTemplate::get_InternalSubset() { return m_owner->get_InternalSubset(); }
IShString* CRF_ImportDataXMLTemplate::get_Options() { return m_owner->get_Options(); }

// Templates.

RFHeldString& CRF_ExportDataXMLTemplate::FieldOf(int field)
{
    switch (field) {
    case COMMENT:
        return m_comment;
    case ENCODING:
        return m_encoding;
    case INTERNALSUBSET:
        return m_internalSubset;
    case NAME:
        return m_name;
    case OPTIONS:
        return m_options;
    case PUBLICID:
        return m_publicId;
    case SYSTEMID:
        return m_systemId;
    default:
        return m_xml;
    }
}

RFHeldString& CRF_ExportDataXHTMLTemplate::FieldOf(int field)
{
    switch (field) {
    case COMMENT:
        return m_comment;
    case NAME:
        return m_name;
    default:
        return m_xhtml;
    }
}

// Lists.

CRF_DataTemplateList* CRF_DataTemplateList::FindList(int32_t kind)
{
    for (CRF_DataTemplateList* list = this; list; list = list->m_next)
        if (list->m_kind == kind)
            return list;
    return nullptr;
}

int32_t CRF_DataTemplateList::AddRef()
{
    int32_t count = ++m_refs;
    if (m_next)
        m_next->AddRef();
    return count;
}

int32_t CRF_DataTemplateList::Release()
{
    if (m_next)
        m_next->Release();
    int32_t count = --m_refs;
    if (count == 0) {
        // The lists behind this one have their own counts; one that still
        // lives loses its link back.
        if (m_next && m_next->m_previous == this)
            m_next->m_previous = nullptr;
        if (m_previous && m_previous->m_next == this)
            m_previous->m_next = nullptr;
        delete this;
    }
    return count;
}

void CRF_DataTemplateList::setUseTemplate(RFValueCell* cell)
{
    m_useTemplate = cell;
    const WCHAR* text = cellText(cell);
    if (!text) {
        m_useName.Put(nullptr);
        m_useExpression.Put(nullptr);
        return;
    }
    const WCHAR* tab = crt::wcschr(text, u'\t');
    IShString* name = nullptr;
    HRESULT made = tab ? shStringCreateN(text, static_cast<uint32_t>(tab - text), &name)
                       : shStringCreate(text, &name);
    m_useName.Put(SUCCEEDED(made) ? name : nullptr);
    if (SUCCEEDED(made) && name)
        name->Release();
    IShString* after = afterTab(text);
    m_useExpression.Put(after);
    if (after)
        after->Release();
}

void CRF_DataTemplateList::AppendList(CRF_DataTemplateList* list)
{
    CRF_DataTemplateList* last = this;
    while (last->m_next)
        last = last->m_next;
    last->m_next = list;
    if (list)
        list->m_previous = last;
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

template class RFTemplateOwner<CRF_ExportDataXMLTemplate>;
template class RFTemplateOwner<CRF_ExportDataXHTMLTemplate>;

int CRF_ImportDataXMLTemplateList::AcceptUseTemplate(const RFValueCell* cell)
{
    return acceptName(FirstTemplate(), cell);
}

void CRF_ExportDataXMLTemplateList::setHeadGroups(RFValueCell* cell)
{
    m_headGroupsValue = cell;
    splitNumber(cell, 1, &m_headGroups, &m_headGroupsExpression);
}

void CRF_ExportDataXMLTemplateList::setIncludeWhitespace(RFValueCell* cell)
{
    m_includeWhitespaceValue = cell;
    splitNumber(cell, 0, &m_includeWhitespace, &m_includeWhitespaceExpression);
}

void CRF_ExportDataPDF::setDistillCustomPostScript(RFValueCell* cell)
{
    m_customPostScriptValue = cell;
    splitNumber(cell, 0, &m_customPostScript, &m_customPostScriptExpression);
}

void CRF_ExportDataPDF::setXSLFOPPrint(RFValueCell* cell)
{
    m_fopPrintValue = cell;
    splitNumber(cell, 0, &m_fopPrint, &m_fopPrintExpression);
}

CRF_DataTemplateList* rfNewExportChain()
{
    auto* xml = new (std::nothrow) CRF_ExportDataXMLTemplateList;
    auto* pdf = new (std::nothrow) CRF_ExportDataPDF;
    auto* xhtml = new (std::nothrow) CRF_ExportDataXHTMLTemplateList;
    if (!xml || !pdf || !xhtml) {
        for (CRF_DataTemplateList* list :
            {static_cast<CRF_DataTemplateList*>(xml), static_cast<CRF_DataTemplateList*>(pdf),
                static_cast<CRF_DataTemplateList*>(xhtml)})
            if (list)
                list->Release();
        return nullptr;
    }
    xml->AppendList(pdf);
    xml->AppendList(xhtml);
    return xml;
}
