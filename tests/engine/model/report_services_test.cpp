// The report object's services: made on first use through the factories the
// owning subsystems register, reached through the report object's typed
// lookup, and destroyed with the report.

#include <string>

#include <gtest/gtest.h>

#include "engine/model/report_services.h"
#include "model_fixture.h"

namespace {

using model_fixture::narrow;

int g_liveServices = 0;

template <typename Service>
struct Counted : Service {
    Counted() { ++g_liveServices; }
    ~Counted() override { --g_liveServices; }
};

// The tests look at which services exist and not at what they do, so the methods return zero, null
// or nothing.
struct PrintStandIn : Counted<RFPrintService> {
    int32_t PreviewHitTest(int32_t, int32_t) override { return 0; }
    void MeasurePage() override { }
    void BandOffsets(int32_t, RFBandRecord*) override { }
    void DrawPreviewFrame(HDC) override { }
    HCURSOR GuideCursorAt(int32_t, int32_t) override { return nullptr; }
    void EndMarginDrag(int32_t, int32_t) override { }
    HDC CreatePrinterDC(int32_t) override { return nullptr; }
    int32_t Print(int32_t, HDC, int32_t) override { return 0; }
    int32_t CancelPrint() override { return 0; }
};

struct ViewStandIn : Counted<RFViewService> {
    int32_t HScroll(HWND, int32_t, int32_t) override { return 0; }
    int32_t VScroll(HWND, int32_t, int32_t) override { return 0; }
    int32_t ScrollCommand(int32_t, int32_t) override { return 0; }
    int32_t LayoutScrollBars(int32_t value) override { return value; }
    void SetHorizontalSplit(int32_t) override { }
    int32_t SplitBarHitTest(int32_t, int32_t) override { return 0; }
    int32_t ScrollToRow(int32_t) override { return 0; }
    int32_t SelectionPaintCell(RFPaintContext*, RFObjectRecord*, int32_t) override { return 0; }
};

struct DropChildStandIn : Counted<RFDropChildService> {
    int32_t FindChildRow(const WCHAR*, RFObjectRecord*, int32_t) override { return 0; }
    int32_t DisplayText(std::u16string*, int32_t, RFObjectRecord*, int32_t) override { return 0; }
    WCHAR* DataValueForDisplay(RFObjectRecord*, WCHAR*) override { return nullptr; }
    int32_t TypeAhead(HWND, RFReportRecord*, const WCHAR*) override { return 0; }
    int32_t MatchRow(HWND, RFReportRecord*, const WCHAR*) override { return 0; }
    void ShareTransaction(RFObjectRecord*) override { }
    RFValueList* BuildCodeTable(int32_t) override { return nullptr; }
    int32_t CodeTableDisplayText(std::u16string*, int32_t, int32_t) override { return 0; }
    int32_t FormatItem(RFReportRecord*, int32_t, int32_t, int32_t, RFReportRecord*, RFObjectRecord*,
        std::u16string*) override
    {
        return 0;
    }
    RFValueList* SetValueListEntry(RFValueList*, int32_t, const WCHAR*, int32_t) override
    {
        return nullptr;
    }
    int32_t Request(const WCHAR*) override { return 0; }
};

constexpr char16_t kSource[] = u"release 11;\r\nreportflow(units=1)\r\n"
                               u"table(column=(type=long name=a dbname=\"a\"))\r\n";

// The engine's own factories are put aside while a test runs and come back
// for the tests that follow.
class ReportServicesTest : public model_fixture::ReportTest {
protected:
    // The order matters: the engine's factories must be read before the slots are cleared, and the
    // slots must be clear before the compile so that the report starts out without any service.
    void SetUp() override
    {
        ReportTest::SetUp();
        enginePrint_ = RFServiceRegistry<RFPrintService>::factory;
        engineView_ = RFServiceRegistry<RFViewService>::factory;
        engineDropChild_ = RFServiceRegistry<RFDropChildService>::factory;
        registerAll(nullptr, nullptr, nullptr);
        report = compile(kSource);
        ASSERT_NE(report, nullptr) << narrow(error);
        object = report->object;
    }
    // Destroying the reports in the base TearDown is what destroys their services, so the count
    // can be checked only after it. The engine's factories return last. GoogleTest runs TearDown
    // even when an assertion in SetUp failed, so they come back in that case too.
    void TearDown() override
    {
        registerAll(nullptr, nullptr, nullptr);
        ReportTest::TearDown();
        EXPECT_EQ(g_liveServices, 0);
        registerAll(enginePrint_, engineView_, engineDropChild_);
    }

    // Fills the factory slot of each of the three service types; a null factory empties its slot.
    // The slots are static, so whatever is set here stays in force for the whole process until it
    // is replaced.
    static void registerAll(RFServiceFactory<RFPrintService> print,
        RFServiceFactory<RFViewService> view, RFServiceFactory<RFDropChildService> dropChild)
    {
        rfRegisterService<RFPrintService>(print);
        rfRegisterService<RFViewService>(view);
        rfRegisterService<RFDropChildService>(dropChild);
    }
    static void registerStandIns()
    {
        registerAll([](RFReportflow*) -> RFPrintService* { return new PrintStandIn; },
            [](RFReportflow*) -> RFViewService* { return new ViewStandIn; },
            [](RFReportflow*) -> RFDropChildService* { return new DropChildStandIn; });
    }

    RFReportRecord* report = nullptr;
    RFReportflow* object = nullptr;
    RFServiceFactory<RFPrintService> enginePrint_ = nullptr;
    RFServiceFactory<RFViewService> engineView_ = nullptr;
    RFServiceFactory<RFDropChildService> engineDropChild_ = nullptr;
};

TEST_F(ReportServicesTest, WithoutFactoriesTheReportHasNoServices)
{
    // With every slot empty this call must do nothing: the lookups stay null and no error arises.
    object->CreateServices();
    EXPECT_EQ(object->PrintService(), nullptr);
    EXPECT_EQ(object->ViewService(), nullptr);
    EXPECT_EQ(object->DropChildService(), nullptr);
    EXPECT_EQ(g_liveServices, 0);
}

TEST_F(ReportServicesTest, ServicesAreMadeOnceWithTheirReportAndDieWithIt)
{
    // The factory lambda captures nothing, so it reports through static locals. These keep their
    // values if the test is repeated in one process, hence the reset of the counter below.
    static RFReportflow* madeFor = nullptr;
    static int made = 0;
    made = 0;
    rfRegisterService<RFPrintService>([](RFReportflow* owner) -> RFPrintService* {
        madeFor = owner;
        ++made;
        return new PrintStandIn;
    });
    // A factory that cannot make its service leaves the slot empty.
    rfRegisterService<RFViewService>([](RFReportflow*) -> RFViewService* { return nullptr; });

    // Registration alone makes nothing: services come on first use.
    EXPECT_EQ(object->PrintService(), nullptr);
    object->CreateServices();
    RFPrintService* print = object->PrintService();
    ASSERT_NE(print, nullptr);
    // The factory is given the report object that asked for the service, so a service can know its
    // owner.
    EXPECT_EQ(madeFor, object);
    EXPECT_EQ(object->ViewService(), nullptr);

    // A second round keeps what exists.
    object->CreateServices();
    // The same pointer and a factory count of 1 together show that the second round neither
    // replaced the service nor made a spare one.
    EXPECT_EQ(object->PrintService(), print);
    EXPECT_EQ(made, 1);
    // One service is alive: print. The view factory returned null and the drop-down child type has
    // no factory.
    EXPECT_EQ(g_liveServices, 1);

    // Destroying the report destroys its services.
    rfDestroyReport(report);
    // The fixture's list still holds the destroyed report; without this the base TearDown would
    // meet a dangling pointer.
    reports.clear();
    EXPECT_EQ(g_liveServices, 0);
    // A new report takes the old one's place in the fixture. The print factory is still
    // registered, but compiling alone makes no service, so the count stays at 0 for TearDown.
    report = compile(kSource);
    ASSERT_NE(report, nullptr);
}

TEST_F(ReportServicesTest, MakingAReportReadyMakesItsServices)
{
    // The test's own services, then the engine's (the print facet, the
    // view and the drop-down child data).
    for (bool engine : {false, true}) {
        if (engine)
            registerAll(enginePrint_, engineView_, engineDropChild_);
        else
            registerStandIns();
        RFReportRecord* ready = compile(kSource);
        ASSERT_NE(ready, nullptr) << narrow(error);
        // This call, not the compile, is what makes the services; the test never calls
        // CreateServices itself.
        RFWindowlessSetup setup{ready, nullptr};
        ASSERT_EQ(rfPrepareWindowless(&setup), 1) << engine;
        EXPECT_NE(ready->object->PrintService(), nullptr) << engine;
        EXPECT_NE(ready->object->ViewService(), nullptr) << engine;
        EXPECT_NE(ready->object->DropChildService(), nullptr) << engine;
        EXPECT_EQ(g_liveServices, engine ? 0 : 3) << engine;  // the engine's are not counted
        // Destroyed within the round, so that the second pass starts with no counted service left.
        // The compile put the report at the end of the fixture's list, so the last entry is the
        // one to drop.
        rfDestroyReport(ready);
        reports.pop_back();
    }
}

}  // namespace
