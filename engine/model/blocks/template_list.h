#pragma once
// Template lists: the export and import settings that the XML, XHTML and PDF
// engines read at run time.  They are reference-counted objects chained per
// report: the export chain (XML export list, PDF list, XHTML export list, in
// that order) and the import chain (the XML import list).  The XML and XHTML
// export lists own chains of named templates; the XML import list sees the
// XML export list's templates through their read-only import view.

#include <atomic>
#include <cstdint>

#include "platform/base/types.h"
#include "runtime/com/sh_string.h"

struct RFValueCell;
class CRF_ExportDataXMLTemplate;
class CRF_ExportDataXHTMLTemplate;
class CRF_ImportDataXMLTemplate;

// List kinds.
inline constexpr int32_t RF_LIST_XML = 0;  // XML export or XML import
inline constexpr int32_t RF_LIST_PDF = 1;
inline constexpr int32_t RF_LIST_XHTML = 2;

// A string field holding one reference to its IShString.
class RFHeldString {
public:
    RFHeldString() = default;
    RFHeldString(const RFHeldString&) = delete;
    RFHeldString& operator=(const RFHeldString&) = delete;
    ~RFHeldString() { Put(nullptr); }
    IShString* Get() const { return m_string; }
    // Releases the held string and adds a reference to the new one.
    void Put(IShString* string);
    // A new string of the text (null for null) replaces the held one.
    void PutText(const WCHAR* text);
    // The text, null when there is none.
    const WCHAR* Text() const;

private:
    IShString* m_string = nullptr;
};

// Equality of two strings by the case-sensitive comparison; a missing
// string equals nothing.
bool rfSameString(IShString* a, IShString* b);

// The properties of an XML export list.
class IRF_ExportDataXMLTemplateListProp {
public:
    virtual int32_t get_HeadGroups() = 0;
    virtual IShString* get_HeadGroupsExpression() = 0;
    virtual void put_HeadGroups(int32_t value) = 0;
    virtual void put_HeadGroupsExpression(IShString* text) = 0;
    virtual int32_t get_IncludeWhitespace() = 0;
    virtual IShString* get_IncludeWhitespaceExpression() = 0;
    virtual void put_IncludeWhitespace(int32_t value) = 0;
    virtual void put_IncludeWhitespaceExpression(IShString* text) = 0;
    virtual int32_t get_MetaDataType() = 0;
    virtual void put_MetaDataType(int32_t value) = 0;
    virtual int32_t get_SaveMetaData() = 0;
    virtual void put_SaveMetaData(int32_t value) = 0;

protected:
    ~IRF_ExportDataXMLTemplateListProp() = default;
};

// The properties of a PDF list.
class IRF_ExportDataPDFProperties {
public:
    virtual int32_t get_Method() = 0;
    virtual void put_Method(int32_t value) = 0;
    virtual int32_t get_DistillCustomPostScript() = 0;
    virtual IShString* get_DistillCustomPostScriptExpression() = 0;
    virtual void put_DistillCustomPostScript(int32_t value) = 0;
    virtual void put_DistillCustomPostScriptExpression(IShString* text) = 0;
    virtual int32_t get_XSLFOPPrint() = 0;
    virtual IShString* get_XSLFOPPrintExpression() = 0;
    virtual void put_XSLFOPPrint(int32_t value) = 0;
    virtual void put_XSLFOPPrintExpression(IShString* text) = 0;

protected:
    ~IRF_ExportDataPDFProperties() = default;
};

// The chain links and name of a template; T is the template class.
template <class T>
class RFTemplateLinks {
public:
    // The first template, from this one on, whose name equals `name`
    // (case-sensitive); templates without a name match nothing.
    T* FindByName(IShString* name)
    {
        for (T* t = Self(); t; t = t->m_next)
            if (rfSameString(t->m_name.Get(), name))
                return t;
        return nullptr;
    }
    T* GetNext() const { return m_next; }
    T* GetPrevious() const { return m_previous; }
    void SetNext(T* next) { m_next = next; }
    void SetPrevious(T* previous) { m_previous = previous; }
    // Links `t` between this template and its next.
    void InsertAfter(T* t)
    {
        if (!t)
            return;
        t->m_previous = Self();
        t->m_next = m_next;
        if (m_next)
            m_next->m_previous = t;
        m_next = t;
    }
    // Links `t` between this template's previous and this one.
    void InsertBefore(T* t)
    {
        if (!t)
            return;
        t->m_next = Self();
        t->m_previous = m_previous;
        if (m_previous)
            m_previous->m_next = t;
        m_previous = t;
    }
    // Unlinks this template and deletes it.  The owning list's head is not
    // changed here: remove through CRF_DataTemplateList::RemoveTemplate.
    void Remove()
    {
        if (m_previous)
            m_previous->m_next = m_next;
        if (m_next)
            m_next->m_previous = m_previous;
        delete Self();
    }
    IShString* get_Name() const { return m_name.Get(); }
    void put_Name(IShString* s) { m_name.Put(s); }
    IShString* get_Comment() const { return m_comment.Get(); }
    void put_Comment(IShString* s) { m_comment.Put(s); }

protected:
    RFTemplateLinks() = default;
    ~RFTemplateLinks() = default;
    T* Self() { return static_cast<T*>(this); }

    RFHeldString m_name;
    RFHeldString m_comment;
    T* m_next = nullptr;
    T* m_previous = nullptr;
};

// The read-only view of an XML template that the XML import engine uses.
class CRF_ImportDataXMLTemplate {
public:
    explicit CRF_ImportDataXMLTemplate(CRF_ExportDataXMLTemplate* owner) : m_owner(owner) { }
    CRF_ImportDataXMLTemplate* FindByName(IShString* name);
    CRF_ImportDataXMLTemplate* GetNext();
    CRF_ImportDataXMLTemplate* GetPrevious();
    IShString* get_Name();
    IShString* get_Comment();
    IShString* get_XML();
    IShString* get_Encoding();
    IShString* get_PublicId();
    IShString* get_SystemId();
    IShString* get_InternalSubset();
    IShString* get_Options();
    // The template this view belongs to.
    CRF_ExportDataXMLTemplate* Export() const { return m_owner; }

private:
    CRF_ExportDataXMLTemplate* m_owner;
};

// One named XML export template.
class CRF_ExportDataXMLTemplate : public RFTemplateLinks<CRF_ExportDataXMLTemplate> {
public:
    // The string fields, by the XML template keyword ids.
    enum Field : int { COMMENT, ENCODING, INTERNALSUBSET, NAME, OPTIONS, PUBLICID, SYSTEMID, XML };
    static constexpr int kFields = 8;

    IShString* get_XML() const { return m_xml.Get(); }
    void put_XML(IShString* s) { m_xml.Put(s); }
    IShString* get_Encoding() const { return m_encoding.Get(); }
    void put_Encoding(IShString* s) { m_encoding.Put(s); }
    IShString* get_PublicId() const { return m_publicId.Get(); }
    void put_PublicId(IShString* s) { m_publicId.Put(s); }
    IShString* get_SystemId() const { return m_systemId.Get(); }
    void put_SystemId(IShString* s) { m_systemId.Put(s); }
    IShString* get_InternalSubset() const { return m_internalSubset.Get(); }
    void put_InternalSubset(IShString* s) { m_internalSubset.Put(s); }
    IShString* get_Options() const { return m_options.Get(); }
    void put_Options(IShString* s) { m_options.Put(s); }
    CRF_ImportDataXMLTemplate* GetImportInterface() { return &m_import; }

    // A string field by keyword id.
    RFHeldString& FieldOf(int field);

private:
    RFHeldString m_xml;
    RFHeldString m_encoding;
    RFHeldString m_publicId;
    RFHeldString m_systemId;
    RFHeldString m_internalSubset;
    RFHeldString m_options;
    CRF_ImportDataXMLTemplate m_import{this};
};

// One named XHTML export template.
class CRF_ExportDataXHTMLTemplate : public RFTemplateLinks<CRF_ExportDataXHTMLTemplate> {
public:
    enum Field : int { COMMENT, NAME, XHTML };
    static constexpr int kFields = 3;

    IShString* get_XHTML() const { return m_xhtml.Get(); }
    void put_XHTML(IShString* s) { m_xhtml.Put(s); }
    RFHeldString& FieldOf(int field);

private:
    RFHeldString m_xhtml;
};

// The templates reached from `first` by following next (0 for null).
template <class T>
int32_t rfCountTemplates(const T* first)
{
    int32_t n = 0;
    for (; first; first = first->GetNext())
        ++n;
    return n;
}

class CRF_DataTemplateList {
public:
    explicit CRF_DataTemplateList(int32_t kind) : m_kind(kind) { }
    CRF_DataTemplateList(const CRF_DataTemplateList&) = delete;
    CRF_DataTemplateList& operator=(const CRF_DataTemplateList&) = delete;

    // This list when its kind matches, else the next list of the chain that
    // does; null when none does.
    CRF_DataTemplateList* FindList(int32_t kind);
    void* GetFirstTemplate() const { return m_first; }
    void SetFirstTemplate(void* first) { m_first = first; }
    IShString* GetUseTemplateName() const { return m_useName.Get(); }
    IShString* GetUseTemplateExpression() const { return m_useExpression.Get(); }
    void PutUseTemplateName(IShString* s) { m_useName.Put(s); }
    void PutUseTemplateExpression(IShString* s) { m_useExpression.Put(s); }
    CRF_DataTemplateList* GetNextList() const { return m_next; }
    CRF_DataTemplateList* GetPreviousList() const { return m_previous; }
    // The properties of an XML export list or a PDF list, else null.
    virtual void* GetProperties() { return nullptr; }
    // Counts this list and, through the chain, every list after it once.
    int32_t AddRef();
    // Releases the lists after this one, then this one; deletes it at zero.
    int32_t Release();
    // Whether a new use-template value may be stored.
    virtual int AcceptUseTemplate(const RFValueCell*) { return 1; }

    int32_t Kind() const { return m_kind; }
    RFValueCell* UseTemplateValue() const { return m_useTemplate; }
    // Stores the cell and splits its text into the name and the expression.
    void setUseTemplate(RFValueCell* cell);
    // Appends `list` (and the lists behind it) at the end of this chain.
    void AppendList(CRF_DataTemplateList* list);

protected:
    virtual ~CRF_DataTemplateList() = default;

    void* m_first = nullptr;
    int32_t m_kind;
    RFValueCell* m_useTemplate = nullptr;
    RFHeldString m_useName;
    RFHeldString m_useExpression;
    CRF_DataTemplateList* m_next = nullptr;
    CRF_DataTemplateList* m_previous = nullptr;
    std::atomic<int32_t> m_refs{1};
};

// A list that owns a chain of templates of class T.
template <class T>
class RFTemplateOwner : public CRF_DataTemplateList {
public:
    explicit RFTemplateOwner(int32_t kind) : CRF_DataTemplateList(kind) { }
    T* FirstTemplate() const { return static_cast<T*>(m_first); }
    // Unlinks and deletes a template of this list, moving the head on when
    // it is the first.
    void RemoveTemplate(T* t)
    {
        if (!t)
            return;
        if (m_first == t)
            m_first = t->GetNext();
        t->Remove();
    }
    // Accepted: no value, an empty text, a text with a tab, or the name of
    // one of the templates.
    int AcceptUseTemplate(const RFValueCell* cell) override;

protected:
    ~RFTemplateOwner() override
    {
        while (T* t = FirstTemplate())
            RemoveTemplate(t);
    }
};

class CRF_ExportDataXMLTemplateList final : public RFTemplateOwner<CRF_ExportDataXMLTemplate>,
                                            public IRF_ExportDataXMLTemplateListProp {
public:
    CRF_ExportDataXMLTemplateList() : RFTemplateOwner(RF_LIST_XML) { }
    void* GetProperties() override { return static_cast<IRF_ExportDataXMLTemplateListProp*>(this); }

    int32_t get_HeadGroups() override { return m_headGroups; }
    IShString* get_HeadGroupsExpression() override { return m_headGroupsExpression.Get(); }
    void put_HeadGroups(int32_t value) override { m_headGroups = value; }
    void put_HeadGroupsExpression(IShString* s) override { m_headGroupsExpression.Put(s); }
    int32_t get_IncludeWhitespace() override { return m_includeWhitespace; }
    IShString* get_IncludeWhitespaceExpression() override
    {
        return m_includeWhitespaceExpression.Get();
    }
    void put_IncludeWhitespace(int32_t value) override { m_includeWhitespace = value; }
    void put_IncludeWhitespaceExpression(IShString* s) override
    {
        m_includeWhitespaceExpression.Put(s);
    }
    int32_t get_MetaDataType() override { return m_metaDataType; }
    void put_MetaDataType(int32_t value) override { m_metaDataType = value; }
    int32_t get_SaveMetaData() override { return m_saveMetaData; }
    void put_SaveMetaData(int32_t value) override { m_saveMetaData = value; }

    RFValueCell* HeadGroupsValue() const { return m_headGroupsValue; }
    RFValueCell* IncludeWhitespaceValue() const { return m_includeWhitespaceValue; }
    void setHeadGroups(RFValueCell* cell);
    void setIncludeWhitespace(RFValueCell* cell);

private:
    RFValueCell* m_headGroupsValue = nullptr;
    RFValueCell* m_includeWhitespaceValue = nullptr;
    int32_t m_headGroups = 1;
    int32_t m_includeWhitespace = 0;
    int32_t m_metaDataType = 0;
    int32_t m_saveMetaData = 0;
    RFHeldString m_headGroupsExpression;
    RFHeldString m_includeWhitespaceExpression;
};

class CRF_ExportDataPDF final : public CRF_DataTemplateList, public IRF_ExportDataPDFProperties {
public:
    CRF_ExportDataPDF() : CRF_DataTemplateList(RF_LIST_PDF) { }
    void* GetProperties() override { return static_cast<IRF_ExportDataPDFProperties*>(this); }

    int32_t get_Method() override { return m_method; }
    void put_Method(int32_t value) override { m_method = value; }
    int32_t get_DistillCustomPostScript() override { return m_customPostScript; }
    IShString* get_DistillCustomPostScriptExpression() override
    {
        return m_customPostScriptExpression.Get();
    }
    void put_DistillCustomPostScript(int32_t value) override { m_customPostScript = value; }
    void put_DistillCustomPostScriptExpression(IShString* s) override
    {
        m_customPostScriptExpression.Put(s);
    }
    int32_t get_XSLFOPPrint() override { return m_fopPrint; }
    IShString* get_XSLFOPPrintExpression() override { return m_fopPrintExpression.Get(); }
    void put_XSLFOPPrint(int32_t value) override { m_fopPrint = value; }
    void put_XSLFOPPrintExpression(IShString* s) override { m_fopPrintExpression.Put(s); }

    RFValueCell* CustomPostScriptValue() const { return m_customPostScriptValue; }
    RFValueCell* FopPrintValue() const { return m_fopPrintValue; }
    void setDistillCustomPostScript(RFValueCell* cell);
    void setXSLFOPPrint(RFValueCell* cell);

private:
    RFValueCell* m_customPostScriptValue = nullptr;
    RFValueCell* m_fopPrintValue = nullptr;
    int32_t m_method = 0;
    int32_t m_customPostScript = 0;
    int32_t m_fopPrint = 0;
    RFHeldString m_customPostScriptExpression;
    RFHeldString m_fopPrintExpression;
};

class CRF_ExportDataXHTMLTemplateList final : public RFTemplateOwner<CRF_ExportDataXHTMLTemplate> {
public:
    CRF_ExportDataXHTMLTemplateList() : RFTemplateOwner(RF_LIST_XHTML) { }
};

// The XML import list: its first template is the import view of the XML
// export list's first template, which it does not own.
class CRF_ImportDataXMLTemplateList final : public CRF_DataTemplateList {
public:
    CRF_ImportDataXMLTemplateList() : CRF_DataTemplateList(RF_LIST_XML) { }
    CRF_ImportDataXMLTemplate* FirstTemplate() const
    {
        return static_cast<CRF_ImportDataXMLTemplate*>(m_first);
    }
    int AcceptUseTemplate(const RFValueCell* cell) override;
};

// A new export chain: an XML export list, then a PDF list, then an XHTML
// export list; the XML export list is the head.  Null when memory runs out.
CRF_DataTemplateList* rfNewExportChain();
