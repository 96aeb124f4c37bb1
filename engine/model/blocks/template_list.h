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
    IShString* Get() const { return string_; }
    // Releases the held string and adds a reference to the new one.
    void Put(IShString* string);
    // A new string of the text (null for null) replaces the held one.
    void PutText(const WCHAR* text);
    // The text, null when there is none.
    const WCHAR* Text() const;

private:
    IShString* string_ = nullptr;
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
        for (T* t = Self(); t; t = t->next_)
            if (rfSameString(t->name_.Get(), name))
                return t;
        return nullptr;
    }
    T* GetNext() const { return next_; }
    T* GetPrevious() const { return previous_; }
    void SetNext(T* next) { next_ = next; }
    void SetPrevious(T* previous) { previous_ = previous; }
    // Links `t` between this template and its next.
    void InsertAfter(T* t)
    {
        if (!t)
            return;
        t->previous_ = Self();
        t->next_ = next_;
        if (next_)
            next_->previous_ = t;
        next_ = t;
    }
    // Links `t` between this template's previous and this one.
    void InsertBefore(T* t)
    {
        if (!t)
            return;
        t->next_ = Self();
        t->previous_ = previous_;
        if (previous_)
            previous_->next_ = t;
        previous_ = t;
    }
    // Unlinks this template and deletes it.  The owning list's head is not
    // changed here: remove through CRF_DataTemplateList::RemoveTemplate.
    void Remove()
    {
        if (previous_)
            previous_->next_ = next_;
        if (next_)
            next_->previous_ = previous_;
        delete Self();
    }
    IShString* get_Name() const { return name_.Get(); }
    void put_Name(IShString* s) { name_.Put(s); }
    IShString* get_Comment() const { return comment_.Get(); }
    void put_Comment(IShString* s) { comment_.Put(s); }

protected:
    RFTemplateLinks() = default;
    ~RFTemplateLinks() = default;
    T* Self() { return static_cast<T*>(this); }

    RFHeldString name_;
    RFHeldString comment_;
    T* next_ = nullptr;
    T* previous_ = nullptr;
};

// The read-only view of an XML template that the XML import engine uses.
class CRF_ImportDataXMLTemplate {
public:
    explicit CRF_ImportDataXMLTemplate(CRF_ExportDataXMLTemplate* owner) : owner_(owner) { }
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
    CRF_ExportDataXMLTemplate* Export() const { return owner_; }

private:
    CRF_ExportDataXMLTemplate* owner_;
};

// One named XML export template.
class CRF_ExportDataXMLTemplate : public RFTemplateLinks<CRF_ExportDataXMLTemplate> {
public:
    // The string fields, by the XML template keyword ids.
    enum Field : int { COMMENT, ENCODING, INTERNALSUBSET, NAME, OPTIONS, PUBLICID, SYSTEMID, XML };
    static constexpr int kFields = 8;

    IShString* get_XML() const { return xml_.Get(); }
    void put_XML(IShString* s) { xml_.Put(s); }
    IShString* get_Encoding() const { return encoding_.Get(); }
    void put_Encoding(IShString* s) { encoding_.Put(s); }
    IShString* get_PublicId() const { return publicId_.Get(); }
    void put_PublicId(IShString* s) { publicId_.Put(s); }
    IShString* get_SystemId() const { return systemId_.Get(); }
    void put_SystemId(IShString* s) { systemId_.Put(s); }
    IShString* get_InternalSubset() const { return internalSubset_.Get(); }
    void put_InternalSubset(IShString* s) { internalSubset_.Put(s); }
    IShString* get_Options() const { return options_.Get(); }
    void put_Options(IShString* s) { options_.Put(s); }
    CRF_ImportDataXMLTemplate* GetImportInterface() { return &import_; }

    // A string field by keyword id.
    RFHeldString& FieldOf(int field);

private:
    RFHeldString xml_;
    RFHeldString encoding_;
    RFHeldString publicId_;
    RFHeldString systemId_;
    RFHeldString internalSubset_;
    RFHeldString options_;
    CRF_ImportDataXMLTemplate import_{this};
};

// One named XHTML export template.
class CRF_ExportDataXHTMLTemplate : public RFTemplateLinks<CRF_ExportDataXHTMLTemplate> {
public:
    enum Field : int { COMMENT, NAME, XHTML };
    static constexpr int kFields = 3;

    IShString* get_XHTML() const { return xhtml_.Get(); }
    void put_XHTML(IShString* s) { xhtml_.Put(s); }
    RFHeldString& FieldOf(int field);

private:
    RFHeldString xhtml_;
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
    explicit CRF_DataTemplateList(int32_t kind) : kind_(kind) { }
    CRF_DataTemplateList(const CRF_DataTemplateList&) = delete;
    CRF_DataTemplateList& operator=(const CRF_DataTemplateList&) = delete;

    // This list when its kind matches, else the next list of the chain that
    // does; null when none does.
    CRF_DataTemplateList* FindList(int32_t kind);
    void* GetFirstTemplate() const { return first_; }
    void SetFirstTemplate(void* first) { first_ = first; }
    IShString* GetUseTemplateName() const { return useName_.Get(); }
    IShString* GetUseTemplateExpression() const { return useExpression_.Get(); }
    void PutUseTemplateName(IShString* s) { useName_.Put(s); }
    void PutUseTemplateExpression(IShString* s) { useExpression_.Put(s); }
    CRF_DataTemplateList* GetNextList() const { return next_; }
    CRF_DataTemplateList* GetPreviousList() const { return previous_; }
    // The properties of an XML export list or a PDF list, else null.
    virtual void* GetProperties() { return nullptr; }
    // Counts this list and, through the chain, every list after it once.
    int32_t AddRef();
    // Releases the lists after this one, then this one; deletes it at zero.
    int32_t Release();
    // Whether a new use-template value may be stored.
    virtual int AcceptUseTemplate(const RFValueCell*) { return 1; }

    int32_t Kind() const { return kind_; }
    RFValueCell* UseTemplateValue() const { return useTemplate_; }
    // Stores the cell and splits its text into the name and the expression.
    void setUseTemplate(RFValueCell* cell);
    // Appends `list` (and the lists behind it) at the end of this chain.
    void AppendList(CRF_DataTemplateList* list);

protected:
    virtual ~CRF_DataTemplateList() = default;

    void* first_ = nullptr;
    int32_t kind_;
    RFValueCell* useTemplate_ = nullptr;
    RFHeldString useName_;
    RFHeldString useExpression_;
    CRF_DataTemplateList* next_ = nullptr;
    CRF_DataTemplateList* previous_ = nullptr;
    std::atomic<int32_t> refs_{1};
};

// A list that owns a chain of templates of class T.
template <class T>
class RFTemplateOwner : public CRF_DataTemplateList {
public:
    explicit RFTemplateOwner(int32_t kind) : CRF_DataTemplateList(kind) { }
    T* FirstTemplate() const { return static_cast<T*>(first_); }
    // Unlinks and deletes a template of this list, moving the head on when
    // it is the first.
    void RemoveTemplate(T* t)
    {
        if (!t)
            return;
        if (first_ == t)
            first_ = t->GetNext();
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

    int32_t get_HeadGroups() override { return headGroups_; }
    IShString* get_HeadGroupsExpression() override { return headGroupsExpression_.Get(); }
    void put_HeadGroups(int32_t value) override { headGroups_ = value; }
    void put_HeadGroupsExpression(IShString* s) override { headGroupsExpression_.Put(s); }
    int32_t get_IncludeWhitespace() override { return includeWhitespace_; }
    IShString* get_IncludeWhitespaceExpression() override
    {
        return includeWhitespaceExpression_.Get();
    }
    void put_IncludeWhitespace(int32_t value) override { includeWhitespace_ = value; }
    void put_IncludeWhitespaceExpression(IShString* s) override
    {
        includeWhitespaceExpression_.Put(s);
    }
    int32_t get_MetaDataType() override { return metaDataType_; }
    void put_MetaDataType(int32_t value) override { metaDataType_ = value; }
    int32_t get_SaveMetaData() override { return saveMetaData_; }
    void put_SaveMetaData(int32_t value) override { saveMetaData_ = value; }

    RFValueCell* HeadGroupsValue() const { return headGroupsValue_; }
    RFValueCell* IncludeWhitespaceValue() const { return includeWhitespaceValue_; }
    void setHeadGroups(RFValueCell* cell);
    void setIncludeWhitespace(RFValueCell* cell);

private:
    RFValueCell* headGroupsValue_ = nullptr;
    RFValueCell* includeWhitespaceValue_ = nullptr;
    int32_t headGroups_ = 1;
    int32_t includeWhitespace_ = 0;
    int32_t metaDataType_ = 0;
    int32_t saveMetaData_ = 0;
    RFHeldString headGroupsExpression_;
    RFHeldString includeWhitespaceExpression_;
};

class CRF_ExportDataPDF final : public CRF_DataTemplateList, public IRF_ExportDataPDFProperties {
public:
    CRF_ExportDataPDF() : CRF_DataTemplateList(RF_LIST_PDF) { }
    void* GetProperties() override { return static_cast<IRF_ExportDataPDFProperties*>(this); }

    int32_t get_Method() override { return method_; }
    void put_Method(int32_t value) override { method_ = value; }
    int32_t get_DistillCustomPostScript() override { return customPostScript_; }
    IShString* get_DistillCustomPostScriptExpression() override
    {
        return customPostScriptExpression_.Get();
    }
    void put_DistillCustomPostScript(int32_t value) override { customPostScript_ = value; }
    void put_DistillCustomPostScriptExpression(IShString* s) override
    {
        customPostScriptExpression_.Put(s);
    }
    int32_t get_XSLFOPPrint() override { return fopPrint_; }
    IShString* get_XSLFOPPrintExpression() override { return fopPrintExpression_.Get(); }
    void put_XSLFOPPrint(int32_t value) override { fopPrint_ = value; }
    void put_XSLFOPPrintExpression(IShString* s) override { fopPrintExpression_.Put(s); }

    RFValueCell* CustomPostScriptValue() const { return customPostScriptValue_; }
    RFValueCell* FopPrintValue() const { return fopPrintValue_; }
    void setDistillCustomPostScript(RFValueCell* cell);
    void setXSLFOPPrint(RFValueCell* cell);

private:
    RFValueCell* customPostScriptValue_ = nullptr;
    RFValueCell* fopPrintValue_ = nullptr;
    int32_t method_ = 0;
    int32_t customPostScript_ = 0;
    int32_t fopPrint_ = 0;
    RFHeldString customPostScriptExpression_;
    RFHeldString fopPrintExpression_;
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
        return static_cast<CRF_ImportDataXMLTemplate*>(first_);
    }
    int AcceptUseTemplate(const RFValueCell* cell) override;
};

// A new export chain: an XML export list, then a PDF list, then an XHTML
// export list; the XML export list is the head.  Null when memory runs out.
CRF_DataTemplateList* rfNewExportChain();
