// Template lists: the export chain, reference counts over a chain, the
// split of stored values, which use-template names a list accepts, and the
// template chain operations.

#include <string>

#include <gtest/gtest.h>

#include "engine/base/value_cell.h"
#include "engine/model/blocks/template_list.h"

namespace {

// Turns a string object into text for comparing. Both a null object and a null text give "<null>",
// which keeps "no value" apart from an empty string. Each character is simply narrowed, so use it
// with ASCII texts only.
std::string text(IShString* s)
{
    const WCHAR* t = nullptr;
    if (s)
        s->GetText(&t);
    return t ? std::string(t, t + std::char_traits<char16_t>::length(t)) : "<null>";
}

// A cell as the lists read it: only its source text matters.
struct Cell {
    // The cell points at the caller's literal and doesn't copy it. The const is cast away only to
    // fit the field's type; nothing may write to the text.
    explicit Cell(const char16_t* source) { cell.source = const_cast<char16_t*>(source); }
    RFValueCell cell = {};
};

// Makes a template with just its name set. The tests link the result into a chain and don't delete
// it themselves.
CRF_ExportDataXMLTemplate* xmlTemplate(const char16_t* name)
{
    auto* t = new CRF_ExportDataXMLTemplate;
    t->FieldOf(CRF_ExportDataXMLTemplate::NAME).PutText(name);
    return t;
}

// The chain runs from XML to PDF to XHTML, with the XML list as its head. FindList searches
// forward, so the XHTML list can be found from the PDF list as well; the XHTML list is also the
// one without properties.
TEST(TemplateList, ExportChainFindsEachKindAndCountsAsOne)
{
    CRF_DataTemplateList* head = rfNewExportChain();
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head->FindList(RF_LIST_XML), head);
    CRF_DataTemplateList* pdf = head->FindList(RF_LIST_PDF);
    ASSERT_NE(pdf, nullptr);
    EXPECT_EQ(pdf->Kind(), RF_LIST_PDF);
    EXPECT_EQ(pdf->GetPreviousList(), head);
    CRF_DataTemplateList* xhtml = pdf->FindList(RF_LIST_XHTML);
    EXPECT_EQ(xhtml, pdf->GetNextList());
    EXPECT_EQ(xhtml->GetNextList(), nullptr);
    EXPECT_NE(head->GetProperties(), nullptr);
    EXPECT_NE(pdf->GetProperties(), nullptr);
    EXPECT_EQ(xhtml->GetProperties(), nullptr);

    // One AddRef on the head counts every list; Release gives it back, and
    // a last Release on the head frees the whole chain (the leak checker
    // of the sanitizer build sees what is left).
    EXPECT_EQ(head->AddRef(), 2);
    // The count belongs to the chain, whichever list is used: it starts at 1, the head's AddRef
    // makes it 2 and the one on the XHTML list makes it 3. Three releases then bring it back to 0.
    EXPECT_EQ(xhtml->AddRef(), 3);
    EXPECT_EQ(xhtml->Release(), 2);
    EXPECT_EQ(head->Release(), 1);
    EXPECT_EQ(head->Release(), 0);

    // An import list isn't part of an export chain: it finds itself as the XML list and has no
    // XHTML list behind it.
    auto* import = new CRF_ImportDataXMLTemplateList;
    EXPECT_EQ(import->FindList(RF_LIST_XHTML), nullptr);
    EXPECT_EQ(import->FindList(RF_LIST_XML), import);
    import->Release();
}

TEST(TemplateList, StoredValuesSplitAtTheFirstTab)
{
    // The cast relies on the head of a new chain being its XML list.
    auto* list = static_cast<CRF_ExportDataXMLTemplateList*>(rfNewExportChain());
    // Only the first tab splits: "\tb\tc" has an empty name and the expression "b\tc". Without a
    // tab there is no expression at all, which is not the same as an empty one.
    const struct {
        const char16_t* source;
        const char* name;
        const char* expression;
    } uses[] = {
        {u"report1", "report1", "<null>"},
        {u"report1\tif(a, 'x', 'y')", "report1", "if(a, 'x', 'y')"},
        {u"\tb\tc", "", "b\tc"},
        {nullptr, "<null>", "<null>"},
    };
    for (const auto& u : uses) {
        Cell c(u.source);
        list->setUseTemplate(u.source ? &c.cell : nullptr);
        EXPECT_EQ(text(list->GetUseTemplateName()), u.name);
        EXPECT_EQ(text(list->GetUseTemplateExpression()), u.expression);
    }
    // An absent cell counts as 1 for the head groups, but a text that isn't a number gives 0.
    // Leading blanks are skipped and reading stops at the first character that doesn't fit, so "
    // -3x" gives -3.
    const struct {
        const char16_t* source;
        int32_t number;
        const char* expression;
    } numbers[] = {
        {nullptr, 1, "<null>"},
        {u"0", 0, "<null>"},
        {u"abc", 0, "<null>"},
        {u"  -3x", -3, "<null>"},
        {u"5\tgetrow()", 5, "getrow()"},
    };
    for (const auto& n : numbers) {
        Cell c(n.source);
        list->setHeadGroups(n.source ? &c.cell : nullptr);
        EXPECT_EQ(list->get_HeadGroups(), n.number);
        EXPECT_EQ(text(list->get_HeadGroupsExpression()), n.expression);
    }
    // Here an absent cell gives 0, unlike the head groups above.
    list->setIncludeWhitespace(nullptr);
    EXPECT_EQ(list->get_IncludeWhitespace(), 0);
    auto* pdf = static_cast<CRF_ExportDataPDF*>(list->FindList(RF_LIST_PDF));
    Cell print(u"1\tpage() > 1");
    pdf->setXSLFOPPrint(&print.cell);
    EXPECT_EQ(pdf->get_XSLFOPPrint(), 1);
    EXPECT_EQ(text(pdf->get_XSLFOPPrintExpression()), "page() > 1");
    pdf->setDistillCustomPostScript(nullptr);
    EXPECT_EQ(pdf->get_DistillCustomPostScript(), 0);
    list->setUseTemplate(nullptr);
    // Releases the whole chain, so the pdf pointer taken from it is no longer valid after this.
    list->Release();
}

TEST(TemplateList, UseTemplateNamesMustNameATemplate)
{
    auto* list = static_cast<CRF_ExportDataXMLTemplateList*>(rfNewExportChain());
    Cell orders(u"Orders");
    EXPECT_EQ(list->AcceptUseTemplate(&orders.cell), 0);  // no templates
    CRF_ExportDataXMLTemplate* unnamed = new CRF_ExportDataXMLTemplate;
    // The chain grows to unnamed, "orders", "Orders". The cell asks for "Orders", so it is
    // accepted only after the third template is linked in.
    list->SetFirstTemplate(unnamed);
    unnamed->InsertAfter(xmlTemplate(u"orders"));
    EXPECT_EQ(list->AcceptUseTemplate(&orders.cell), 0);  // names compare by case
    unnamed->GetNext()->InsertAfter(xmlTemplate(u"Orders"));
    EXPECT_EQ(list->AcceptUseTemplate(&orders.cell), 1);
    // An empty name, or a name followed by a tab and an expression, is accepted without looking
    // for a template. A null cell, which clears the setting, is accepted too.
    for (const char16_t* unchecked : {u"", u"Nothing\texpr"}) {
        Cell c(unchecked);
        EXPECT_EQ(list->AcceptUseTemplate(&c.cell), 1);
    }
    EXPECT_EQ(list->AcceptUseTemplate(nullptr), 1);
    EXPECT_EQ(rfCountTemplates(list->FirstTemplate()), 3);
    // The type has to be spelled out because it can't be deduced from nullptr.
    EXPECT_EQ(rfCountTemplates<CRF_ExportDataXMLTemplate>(nullptr), 0);

    // The import view finds the same templates and skips the unnamed one.
    auto* import = new CRF_ImportDataXMLTemplateList;
    import->SetFirstTemplate(unnamed->GetImportInterface());
    IShString* name = nullptr;
    shStringCreate(u"orders", &name);
    CRF_ImportDataXMLTemplate* found = import->FirstTemplate()->FindByName(name);
    name->Release();
    ASSERT_NE(found, nullptr);
    // The import template leads back to the export one behind it, here the second in the chain,
    // and its links mirror the export order.
    EXPECT_EQ(found->Export(), unnamed->GetNext());
    EXPECT_EQ(found->GetPrevious(), unnamed->GetImportInterface());
    EXPECT_EQ(import->AcceptUseTemplate(&orders.cell), 1);
    import->Release();
    list->Release();
}

TEST(TemplateList, RemovingTheFirstTemplateMovesTheListHead)
{
    auto* list = new CRF_ExportDataXHTMLTemplateList;
    auto* a = new CRF_ExportDataXHTMLTemplate;
    auto* b = new CRF_ExportDataXHTMLTemplate;
    auto* c = new CRF_ExportDataXHTMLTemplate;
    // Starts with b, puts c behind it and a in front, then names a as the first, which gives the
    // order a, b, c.
    list->SetFirstTemplate(b);
    b->InsertAfter(c);
    b->InsertBefore(a);
    list->SetFirstTemplate(a);
    EXPECT_EQ(a->GetNext(), b);
    EXPECT_EQ(c->GetPrevious(), b);
    // Removing the head has to do two things: the list must start at b, and b must lose its link
    // back to a. Removing the last one, c, must clear b's link forward.
    list->RemoveTemplate(a);
    EXPECT_EQ(list->FirstTemplate(), b);
    EXPECT_EQ(b->GetPrevious(), nullptr);
    list->RemoveTemplate(c);
    EXPECT_EQ(b->GetNext(), nullptr);
    EXPECT_EQ(rfCountTemplates(list->FirstTemplate()), 1);
    list->Release();
}

}  // namespace
