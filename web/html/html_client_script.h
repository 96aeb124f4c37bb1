#pragma once
// RFHTMLClientScript: the client script of an HTML form page, written from
// the sections of the client template where the form renderer asks for
// it: the page script at the document start (with the submit form that
// posts the page's action and context), the row scripts, the client
// definitions of columns and computed fields, the completion script at the
// document end and the event attributes of elements.  The renderer owns
// one per pass.  Until the client template is loaded the sections expand
// to nothing and only the submit form is written, so a page still posts.
//
// RFHTMLSectionValues are the "$" values of one expansion: a writer resets
// them for its control (`init`), sets the section's own letters and asks
// for the expansion; the texts are copies, so nothing borrowed outlives
// its writer.

#include <array>
#include <cstdint>
#include <string>

class RFHTMLRenderer;
struct RFObjectRecord;

struct RFHTMLSectionValues {
    static constexpr int kNumbers = 5;
    static constexpr int kFlags = 5;

    int32_t row = -1;                                           // $R, from 0
    int32_t column = -1;                                        // $C, from 1; -1 none
    std::u16string controlName = u"no_name";                    // $G
    std::u16string action;                                      // $A
    std::u16string body;                                        // $B
    std::u16string display;                                     // $D
    std::u16string edit;                                        // $E
    std::u16string string;                                      // $S
    bool autoSelect = false;                                    // the AUTOSELECT symbol
    std::array<int32_t, kNumbers> numbers{-1, -1, -1, -1, -1};  // $0 to $4
    std::array<bool, kFlags> flags{};                           // $5 to $9
    int32_t index = 0;                                          // $I

    // Row, column and control name (empty: "no_name"); the rest reset.
    void init(int32_t row, int32_t column, const std::u16string& name);
};

class RFHTMLClientScript {
public:
    explicit RFHTMLClientScript(RFHTMLRenderer& renderer) : renderer_(renderer) { }
    RFHTMLClientScript(const RFHTMLClientScript&) = delete;
    RFHTMLClientScript& operator=(const RFHTMLClientScript&) = delete;

    // Appends the expansion of the named section to `out`.
    void expandSection(
        std::u16string& out, const char16_t* section, const RFHTMLSectionValues& values);

    // The page script at the document start (generate JavaScript on): the
    // client report's creation and state and, unless the page is a 4GL web
    // page or rendered for a page callback, the submit form.
    void writePageScript();
    // The script at the document end.
    void writeCompletionScript();
    // The script that creates a row's client object, and its row info.
    void writeRowData(int32_t row, std::u16string& out);
    void writeRowInfo(int32_t row, bool withKey, std::u16string& out);
    // The script of a Netscape layered form.
    void writeLayerFormScript();
    // Forgets the client definitions of the last page (document start).
    void clearDefinitions();
    // Whether a computed field is defined on the client (then it is an
    // input element the client computes).
    bool definesOnClient(const RFObjectRecord* control) const;
    // What the page adds after its document (the calendar frame), into the
    // trailing markup.
    void finishPage(std::u16string& trailing);

private:
    RFHTMLRenderer& renderer_;
};
