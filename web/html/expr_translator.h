#pragma once
// RFExprTranslator: one compiled report expression (a value cell and its
// tree) as the body of a client script function, so that a web page
// computes the value in the browser from its client objects without a
// round trip.  Every node is translated in a context (boolean, number,
// string, date and time) into two texts: its value expression and its null
// condition, the tests joined by " || " under which the value is null.
// Nodes that need a statement first declare temporaries ("temp",
// "bool_temp", "cond_temp" and a shared counter in upper-case hexadecimal)
// before the statement that assigns the result variable: column and
// computed-field reads, factorials, conditionals, nullable values that must
// become plain ones, and results that are null where they are not finite,
// as the report's are (quotients, powers, roots, logarithms).  Texts
// compare as the report compares them (without the white space at their
// ends, in the locale's order), numbers within the report's tolerance, and
// positions count from 1.  The statements end by assigning the
// result variable.  A construct the client cannot compute fails the whole
// translation; values that are null at run time only make the result null
// (false in a boolean context).  The translator also names the template
// sections that the client support functions it calls are defined in, so
// that the page writes only those.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/expr_node.h"

struct RFReportRecord;
struct RFValueCell;

// What the translated function answers: the context its root is
// translated in.
enum RFExprTarget : int32_t {
    RF_EXPR_TARGET_BOOLEAN = 0,
    RF_EXPR_TARGET_STRING = 1,
    RF_EXPR_TARGET_NUMBER = 2,    // numbers and decimals
    RF_EXPR_TARGET_FORMAT = 3,    // a display format text
    RF_EXPR_TARGET_INTEGER = 4,   // a number truncated toward zero
    RF_EXPR_TARGET_DATETIME = 5,  // dates, times and datetimes
};

class RFExprTranslator {
public:
    // The deepest nesting of nodes translated; a deeper tree fails.
    static constexpr int32_t kMostDepth = 1000;

    // `javaScript40` allows the forms that need regular expressions and
    // character codes.
    RFExprTranslator(RFReportRecord* report, bool javaScript40);
    ~RFExprTranslator() = default;
    RFExprTranslator(const RFExprTranslator&) = delete;
    RFExprTranslator& operator=(const RFExprTranslator&) = delete;

    // Translates the tree under `root` (normally the attribute's value
    // cell) into statements that assign `resultName`, indented one level.
    // Appends the names of the template sections the statements need to
    // `sections` (in the order asked, with repeats; may be null).  Answers
    // the statements (owned by the translator, valid until the next
    // translation or its end), or null when the expression cannot be
    // computed on the client.
    const char16_t* translate(int32_t target, const RFExprNode* root, const char16_t* resultName,
        std::vector<std::u16string>* sections);

    // The expression's source text as one comment line at the current
    // indentation (also written by a caller whose translation failed).
    void writeSourceComment(std::u16string& out, const RFExprNode* root) const;

private:
    enum class Context : uint8_t { Boolean, Number, String, DateTime };

    // A translated node: its value expression and null condition.
    struct Piece {
        std::u16string value;
        std::u16string nulls;  // tests joined by " || "; empty: never null
        bool alwaysNull = false;
    };

    // One entry of the form tables: the texts around the operands, the
    // operands' contexts and the sections the form's support function
    // needs.
    struct Form {
        int16_t kind;
        const char16_t* open;
        const char16_t* between[3];  // between operands 1-2, 2-3, 3-4
        const char16_t* close;
        const char* operands;  // one letter per operand: B, N, S or D
        const char16_t* sections[3];
        bool needsJavaScript40;
    };

    // Contexts (expr_translation_forms.cpp).
    void inContext(Context context, const RFExprNode* node, Piece& out);
    void booleanContext(const RFExprNode* node, Piece& out);
    void numberContext(const RFExprNode* node, Piece& out);
    void stringContext(const RFExprNode* node, Piece& out);
    void dateTimeContext(const RFExprNode* node, Piece& out);
    void concatOperand(const RFExprNode* node, Piece& out);
    void applyForm(const Form& form, const RFExprNode* node, Piece& out);
    void boundToFalse(const Form& form, const RFExprNode* node, Piece& out);
    void isNull(Context context, const RFExprNode* node, Piece& out);
    void inList(const RFExprNode* node, const char16_t* open, const char16_t* compare,
        Context context, Piece& out);
    void position(const RFExprNode* node, bool last, Piece& out);
    void formatted(const RFExprNode* node, Context context, const char16_t* function, Piece& out);
    void trimmedEquality(const RFExprNode* node, Piece& out);
    void datetimeOfParts(const RFExprNode* node, Piece& out);
    // The node's value as a name (or a literal) that may be read more than
    // once: a temporary where it is an expression; its null condition goes
    // to `out`.
    std::u16string plainValue(Context context, const RFExprNode* node, Piece& out);
    bool cellExpression(Context context, const RFExprNode* node, Piece& out);

    // The mechanism (expr_translator.cpp).
    void bind(const char16_t* fallback, bool hoisted, const Piece& piece, Piece* outer,
        const std::u16string* target);
    void columnRef(const RFExprNode* node, Piece& out);
    void computeRef(const RFExprNode* node, Piece& out);
    void factorial(const RFExprNode* node, Piece& out);
    void finite(const Piece& computed, Piece& out);
    void conditional(Context context, const RFExprNode* node, Piece& out);
    void numberConstant(double value, Piece& out);
    void textConstant(const char16_t* text, Piece& out);
    void dateTimeConstant(int16_t kind, const ShDateTime& value, Piece& out);
    void need(const char16_t* section);
    void needDates() { need(u"DatetimeManagement"); }
    std::u16string newTemporary(const char16_t* prefix);
    void line(const std::u16string& text);
    void fail() { failed_ = true; }
    bool failed() const { return failed_; }

    static bool hoistedKind(int16_t kind);
    static bool finiteKind(int16_t kind);
    static void addNull(Piece& out, const std::u16string& test);
    static void takeNulls(Piece& out, const Piece& from);
    static void quoteLiteral(std::u16string& out, const char16_t* text);
    static bool scriptIdentifier(const char16_t* name);

    RFReportRecord* report_;
    const bool javaScript40_;
    std::u16string statements_;
    bool failed_ = false;
    std::vector<std::u16string>* sections_ = nullptr;
    int32_t temporaries_ = 0;
    int32_t indent_ = 1;
    int32_t depth_ = 0;  // nodes being translated, outermost first
};
