// Every deliverable of the build loaded into one process, as a host that offers them all does:
// each plug-in registers its own class under the name the list of deliverables gives, classes
// that bear one name stay apart, and each prints nothing and leaves no hook when the main query
// is empty. The reports that take their rows from a service instead of the main query (the
// DACON statements) find an empty company database and print nothing either.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "testing/fixture_db.h"
#include "testing/report_run.h"
#include "vael/deliverables.h"

namespace {

std::string VersionOf(korm::TnrwBaseDllClass cls) {
    korm::TnrwReport report;
    return korm::WithReportInstance(cls->create(&report), [](korm::TnrwBaseDll* i) { return i->Versao(); });
}

TEST(Deliverables, AllLoadSideBySideInOneProcess) {
    vael::testing::FixtureDb db;  // every table, no row
    // Version texts of each plug-in loaded alone, to compare with the same plug-in among all.
    std::map<std::string, std::string> alone;
    for (const vael::TDeliverable& d : vael::kDeliverables) {
        vael::testing::Plugin plugin(d.name);
        ASSERT_NE(plugin.Class(), nullptr) << d.name;
        alone[d.name] = VersionOf(plugin.Class());
    }

    std::vector<std::unique_ptr<vael::testing::Plugin>> all;
    for (const vael::TDeliverable& d : vael::kDeliverables) {
        all.push_back(std::make_unique<vael::testing::Plugin>(d.name));
        ASSERT_NE(all.back()->Class(), nullptr) << d.name;
        EXPECT_STREQ(all.back()->Class()->name, d.className) << d.name;
    }

    for (std::size_t i = 0; i < all.size(); ++i) {
        const std::string name = vael::kDeliverables[i].name;
        SCOPED_TRACE(name);
        korm::TnrwBaseDllClass cls = all[i]->Class();
        EXPECT_EQ(VersionOf(cls), alone[name]);
        EXPECT_TRUE(VersionOf(cls).rfind("[versao: ", 0) == 0);
        for (std::size_t j = 0; j < i; ++j) EXPECT_NE(cls, all[j]->Class()) << vael::kDeliverables[j].name;

        auto report = std::make_unique<korm::TnrwReport>(vael::testing::Layout(name));
        report->AdoptQuery(std::make_unique<korm::TnClientDataSet>());
        all[i]->Imprimir(*report);
        report->FinishPrint();
        EXPECT_TRUE(report->PageLog().sections.empty());
        EXPECT_FALSE(report->OnAfterSection);
        EXPECT_FALSE(report->OnBeforeSection);
    }
}

}  // namespace
