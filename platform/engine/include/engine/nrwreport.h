// The report object TnrwReport: the page model (sections printed by number, fit tests, page end),
// progress, labels, section hooks and the log of printed pages. Plus the striping helper that
// paints a section with the caller's alternating colour.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/label.h"
#include "engine/pagelog.h"
#include "engine/params.h"
#include "runtime/core.h"

namespace rtl {
class TStringList;
}

namespace korm {

class TnClientDataSet;
struct TReportDefinition;

using TSectionEvent = std::function<void(void* sender, int section)>;
using TProgressCallback = std::function<bool(int n, int total)>;  // true = stop asked
using TPageSink = std::function<void(const TPageLog& page)>;      // one finished page

class TnrwReport {
public:
    // Report objects live in an arena mapped in the low 2 GiB so that their address fits a
    // signed 32-bit integer (the plug-in entry receives it as one).
    static void* operator new(std::size_t size);
    static void operator delete(void* p) noexcept;
    // Whether p is the address of a live report object (checked without dereferencing p).
    static bool IsLive(const void* p);

    // A null definition gives an empty A4 portrait layout with no sections.
    explicit TnrwReport(std::shared_ptr<const TReportDefinition> definition = nullptr);
    virtual ~TnrwReport();
    TnrwReport(const TnrwReport&) = delete;
    TnrwReport& operator=(const TnrwReport&) = delete;

    const TReportDefinition& Definition() const;

    // Main query result (Query of the report class). SetQuery does not take ownership;
    // AdoptQuery does.
    TnClientDataSet* Query() const;
    void SetQuery(TnClientDataSet* q);
    void AdoptQuery(std::unique_ptr<TnClientDataSet> q);

    TnpqPowerParam& GetParams();
    TnpqSchema& Schema();

    // Hooks, given this report as sender. Clear them by assigning nullptr.
    TSectionEvent OnBeforeSection;
    TSectionEvent OnAfterSection;

    // Page model.
    void RepPrintSection(int n);
    bool CanPrintSection(int n);
    bool CanPrintSection(const std::vector<std::pair<int, int>>& sectionTimes);  // cumulative
    void SetCSLIsPageEnd(bool v);
    bool CSLIsPageEnd() const;
    bool CSLIsPageStart() const;
    int GetPageNo() const;

    void SetProgressCallback(TProgressCallback cb);
    bool CSLShowProgress(int n, int total);

    TnpqLabel* LabelByName(const std::string& name);  // unknown → rtl::Exception
    void WrapText(rtl::TStringList& lines, TnpqLabel* label, bool breakLongWords, bool keepLineBreaks);
    void RepObjCaption(const std::string& name, const std::string& text);

    // Background of a section from its next print on (0xRRGGBB).
    void SetSectionColor(int section, std::uint32_t colour);
    std::uint32_t SectionColor(int section) const;

    // Stripe lists announced by the report class (CriarListaSectionsParaZebrar,
    // CriarListaSectionsTrocaCor). A print of a section of the first list that the report did not
    // stripe itself (no ZebrarSection for it since its last print) is painted by the engine in its
    // own alternating colour, white first; a section of the second list then switches that
    // colour. Setting the lists restarts the colour at white.
    void SetStripeLists(std::vector<int> zebra, std::vector<int> trocaCor);
    const std::vector<int>& StripeSections() const;
    const std::vector<int>& ColourChangeSections() const;

    // Log of printed pages. With a sink installed, each page is handed over once it is
    // finished and dropped from the log (FinishPrint flushes the last one).
    const TPageLog& PageLog() const;
    void SetPageSink(TPageSink sink);
    void FinishPrint();

    // Adds a text to the last print of a section on the current page (the standard header
    // writes into section 1 this way); label.y is relative to the section's top. The text is
    // fitted to label.width as every logged label is.
    void AddSectionText(int section, TLoggedLabel label);

    // Whether the section exists in the layout.
    bool HasSection(int n) const;

    struct Impl;  // engine-internal state

private:
    friend void ZebrarSection(TnrwReport* report, int section, std::uint32_t& colour, bool toggle);
    std::unique_ptr<Impl> d_;
};

// Paints the section with the caller's stripe colour, then, with toggle, switches the variable
// to the other stripe colour. The stripe colours are 0xFFFFFF and 0xDDDDDD; any other value
// (the fresh 0 included) paints as 0xFFFFFF.
void ZebrarSection(TnrwReport* report, int section, std::uint32_t& colour, bool toggle);
constexpr std::uint32_t clZebraBranco = 0xFFFFFF;
constexpr std::uint32_t clZebraCinza = 0xDDDDDD;

}  // namespace korm
