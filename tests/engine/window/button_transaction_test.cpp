// The button actions that end the host's transaction: update (13), which
// writes the changed rows and commits or rolls back, and cancel (3), which
// rolls back.  The rows go to an SQLite file through the SQLite driver,
// and are read back with SQLite's own library.

#include <string>

#include <sqlite3.h>

#include "engine/database/requests.h"
#include "engine/database/transaction_blocks.h"
#include "engine/database/update.h"
#include "platform/ui/dialog.h"
#include "platform/ui/responder.h"
#include "tests/engine/window/report_window_fixture.h"
#include "tests/support/scratch_directory.h"

namespace {

using window_fixture::host;
using window_fixture::ReportWindowTest;

struct Person : vx::ui::Responder {
    vx::ui::DialogAnswer dialog(const vx::ui::DialogShown& shown) override
    {
        // The error dialog's text, in its edit (110) or static (111).
        for (const vx::ui::ControlShown& c : shown.controls)
            if ((c.id == 110 || c.id == 111) && c.visible && !c.text.empty())
                errors.push_back(c.text);
        vx::ui::DialogAnswer ok;
        ok.button = IDOK;
        return ok;
    }
    std::vector<std::u16string> errors;
};

// The orders table with its rows, and two buttons in the header: "save"
// (action 13, x 10 to 70) and "cancel" (action 3, x 80 to 140).
std::u16string ordersReport(const std::u16string& update = u"update=\"orders\" updatewhere=0")
{
    return u"release 11;\r\nreportflow(units=1 processing=0)\r\n"
           u"header(height=40)\r\nsummary(height=0)\r\nfooter(height=0)\r\ndetail(height=20)\r\n"
           u"table(column=(type=long key=yes update=yes name=id dbname=\"orders.id\")\r\n"
           u" column=(type=char(40) update=yes name=customer dbname=\"orders.customer\")\r\n"
           u" column=(type=number update=yes name=amount dbname=\"orders.amount\")\r\n"
           u" retrieve=\"SELECT id, customer, amount FROM orders\" " +
        update +
        u")\r\n"
        u"button(band=header name=save x=\"10\" y=\"10\" width=\"60\" height=\"20\" text=\"Save\" "
        u"action=\"13\")\r\n"
        u"button(band=header name=cancel x=\"80\" y=\"10\" width=\"60\" height=\"20\" "
        u"text=\"Cancel\" action=\"3\")\r\n"
        u"data(1, \"Ada\", 10.5, 2, \"Bob\", 20, 3, \"Cy\", 30,)\r\n";
}

class ButtonTransactionTest : public ReportWindowTest {
protected:
    void SetUp() override
    {
        ReportWindowTest::SetUp();
        ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
        ASSERT_EQ(run("CREATE TABLE orders (id INTEGER PRIMARY KEY, customer VARCHAR(40), "
                      "amount DOUBLE PRECISION);"
                      "INSERT INTO orders VALUES (1, 'Ada', 10.5);"
                      "INSERT INTO orders VALUES (2, 'Bob', 20);"
                      "INSERT INTO orders VALUES (3, 'Cy', 30);"),
            "");
        vx::ui::setResponder(&person);
        host().answer = [this](int32_t code, HWND from) {
            if (code == 2356)
                result = rfGetEventArgs(from, nullptr)[1];
            return 0;
        };
    }
    void TearDown() override
    {
        vx::ui::setResponder(nullptr);
        closeWindow();
        sqlite3_close(db);
        ReportWindowTest::TearDown();
    }
    // The block lives in the report's memory: it goes first.
    void closeWindow()
    {
        if (block) {
            rfClearTransaction(w);
            dbiFreeTransaction(block);
            block = nullptr;
        }
        if (IsWindow(w))
            DestroyWindow(w);
        w = nullptr;
    }
    // A report window whose host hands it a transaction on the file.
    void openWithTransaction(const std::u16string& source)
    {
        w = open(source);
        ASSERT_NE(w, nullptr);
        RFReportRecord* r = rfReportOfWindow(w);
        const std::u16string database(file.begin(), file.end());
        dbiConnect(r->context, u"LITE", {u"", u"", u"", u""},
            DBI_OPT_HANDSHAKE_A | DBI_OPT_OWN_DIRECTORY, &block);
        ASSERT_NE(block, nullptr);
        dbiOpenSession(block, {database.c_str(), u"", u"", nullptr});
        ASSERT_EQ(rfSetTransaction(w, block), 0);
    }
    std::string run(const std::string& sql)
    {
        char* message = nullptr;
        if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message) == SQLITE_OK)
            return {};
        std::string error = message ? message : "error";
        sqlite3_free(message);
        return error;
    }
    // The amounts of the table by id, "|"-separated.
    std::string amounts()
    {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(
                db, "SELECT amount FROM orders ORDER BY id", -1, &statement, nullptr) != SQLITE_OK)
            return std::string("error: ") + sqlite3_errmsg(db);
        std::string out;
        while (sqlite3_step(statement) == SQLITE_ROW)
            out += (out.empty() ? "" : "|") +
                std::string(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
        sqlite3_finalize(statement);
        return out;
    }
    void setAmount(int32_t row, double value) { ASSERT_EQ(rfSetItemNumber(w, row, 3, &value), 0); }
    // Clicks a header button and answers the action's result.
    intptr_t clickButton(int x)
    {
        result = 12345;
        SendMessageW(w, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, 20));
        SendMessageW(w, WM_LBUTTONUP, 0, MAKELPARAM(x, 20));
        return result;
    }

    ScratchDirectory scratch;
    std::string file = scratch.native("orders.db");
    sqlite3* db = nullptr;
    HWND w = nullptr;
    DBITransaction* block = nullptr;
    Person person;
    intptr_t result = 0;
};

TEST_F(ButtonTransactionTest, UpdateWritesTheChangesAndCommits)
{
    openWithTransaction(ordersReport());
    setAmount(2, 21.5);
    EXPECT_EQ(clickButton(40), 1);
    EXPECT_EQ(amounts(), "10.5|21.5|30.0") << "committed: another connection sees it";
    EXPECT_TRUE(person.errors.empty());

    // A run that fails rolls back and reports -1.
    setAmount(3, 31);
    ASSERT_EQ(run("DROP TABLE orders; CREATE TABLE orders (id INTEGER PRIMARY KEY, "
                  "customer VARCHAR(40)); INSERT INTO orders VALUES (3, 'Cy');"),
        "");
    EXPECT_EQ(clickButton(40), -1);
}

TEST_F(ButtonTransactionTest, CancelRollsTheHostsTransactionBack)
{
    openWithTransaction(ordersReport());
    setAmount(3, 99);
    // Written inside the host's transaction, not committed.
    ASSERT_EQ(tblUpdate(rfReportOfWindow(w), false, true), 0);
    EXPECT_EQ(clickButton(110), 1);
    EXPECT_EQ(amounts(), "10.5|20.0|30.0");
}

TEST_F(ButtonTransactionTest, ReportsThatCannotUpdate)
{
    // Without an update table: the message, and 0.
    openWithTransaction(ordersReport(u""));
    setAmount(2, 21.5);
    EXPECT_EQ(clickButton(40), 0);
    ASSERT_EQ(person.errors.size(), 1u);
    EXPECT_EQ(person.errors[0], u"Reportflow does not have UPDATE capability.");
    EXPECT_EQ(amounts(), "10.5|20.0|30.0");

    // Without the host's transaction: nothing runs.
    closeWindow();
    w = open(ordersReport());
    ASSERT_NE(w, nullptr);
    setAmount(2, 21.5);
    EXPECT_EQ(clickButton(40), -2);
    EXPECT_EQ(clickButton(110), 0) << "nothing to cancel";
    EXPECT_EQ(amounts(), "10.5|20.0|30.0");
}

}  // namespace
