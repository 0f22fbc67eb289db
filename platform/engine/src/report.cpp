// The report object: page model, labels, hooks, page log, and the low-memory arena that keeps
// report objects at addresses that fit a signed 32-bit integer.
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <new>
#include <unordered_map>
#include <unordered_set>

#include "dataset/dataset.h"
#include "engine/definition.h"
#include "engine/report.h"
#include "engine/textwidth.h"
#include "runtime/containers.h"
#include "runtime/convert.h"
#include "runtime/format.h"
#include "runtime/strings.h"

namespace korm {

// ---- low-memory arena and live registry ------------------------------------------------------

namespace {

constexpr std::uintptr_t kLowLimit = 0x80000000u;  // addresses must stay below 2 GiB

struct LiveRegistry {
    std::mutex mu;
    std::unordered_map<const void*, std::size_t> blocks;  // allocated block -> mapped size
    std::unordered_set<const void*> live;                 // constructed, not yet destroyed
};

LiveRegistry& Registry() {
    static LiveRegistry* r = new LiveRegistry;  // never destroyed: reports may outlive statics
    return *r;
}

void* MapLow(std::size_t size) {
#ifdef MAP_32BIT
    void* p = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_32BIT, -1, 0);
    if (p != MAP_FAILED) {
        auto a = reinterpret_cast<std::uintptr_t>(p);
        if (a + size <= kLowLimit) return p;
        munmap(p, size);
    }
#endif
    // Without MAP_32BIT: ask for hint addresses below 2 GiB and keep the first that lands there.
    for (std::uintptr_t hint = 0x10000000u; hint + size <= kLowLimit; hint += 0x01000000u) {
        void* q = mmap(reinterpret_cast<void*>(hint), size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (q == MAP_FAILED) continue;
        auto a = reinterpret_cast<std::uintptr_t>(q);
        if (a != 0 && a + size <= kLowLimit) return q;
        munmap(q, size);
    }
    return nullptr;
}

}  // namespace

void* TnrwReport::operator new(std::size_t size) {
    const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    const std::size_t mapped = (size + page - 1) / page * page;
    void* p = MapLow(mapped);
    if (!p) throw std::bad_alloc();
    auto& reg = Registry();
    std::lock_guard<std::mutex> lock(reg.mu);
    reg.blocks.emplace(p, mapped);
    return p;
}

void TnrwReport::operator delete(void* p) noexcept {
    if (!p) return;
    auto& reg = Registry();
    std::size_t mapped = 0;
    {
        std::lock_guard<std::mutex> lock(reg.mu);
        auto it = reg.blocks.find(p);
        if (it == reg.blocks.end()) return;
        mapped = it->second;
        reg.blocks.erase(it);
    }
    munmap(p, mapped);
}

bool TnrwReport::IsLive(const void* p) {
    if (!p) return false;
    auto& reg = Registry();
    std::lock_guard<std::mutex> lock(reg.mu);
    return reg.live.count(p) != 0;
}

// ---- labels ---------------------------------------------------------------------------------

int TnpqLabel::CharsPerLine() const {
    const long n = CharsThatFit(Width, Font.Size);
    return n < 1 ? 1 : static_cast<int>(n);
}

// ---- report object --------------------------------------------------------------------------

namespace {

struct SectionRt {
    int number = 0;
    double height = 0;
    std::uint32_t background = 0xFFFFFF;
    double keepHeight = 0;  // height of the section kept with this one on its page
    bool zebrado = false;   // the report striped its next print through ZebrarSection
    std::vector<TnpqLabel*> labels;
    // Prints of this section on pages already handed to the sink, kept to be written over: the
    // next print of the same section finds its labels, their names and text buffers in place,
    // so a long report does not allocate them again on every page.
    std::vector<TLoggedSection> spare;
};

constexpr int kMaxNesting = 64;
constexpr double kEps = 1e-6;

std::string FmtPt(double v) { return rtl::FormatFloat("0.##", v); }

}  // namespace

struct TnrwReport::Impl {
    std::shared_ptr<const TReportDefinition> def;
    TnpqPowerParam params;
    TnpqSchema schema;
    TnClientDataSet* query = nullptr;
    std::unique_ptr<TnClientDataSet> ownedQuery;

    std::vector<std::unique_ptr<TnpqLabel>> labels;
    std::unordered_map<std::string, TnpqLabel*> labelByName;  // upper-case name
    std::vector<SectionRt> sections;
    std::vector<int> sectionSlot;  // section number -> index in sections, -1 none

    // page state
    int pageNo = 0;
    bool pageOpen = false;
    bool pageEnd = false;
    bool pageStart = false;
    double cursor = 0;
    double top = 0, bottom = 0;
    int headerSection = 0;
    int depth = 0;
    int inHeader = 0;

    TPageLog log;
    TPageSink sink;
    TProgressCallback progress;
    std::vector<int> zebra, troca;
    std::uint32_t corListas = 0xFFFFFF;  // the engine's own stripe colour for listed sections

    // A listed section whose print the report did not stripe itself takes the engine's colour;
    // a section of the colour-change list then switches it for the next one.
    void StripeListed(SectionRt& s) {
        const bool proprio = s.zebrado;
        s.zebrado = false;
        if (proprio || inHeader > 0) return;
        if (std::find(zebra.begin(), zebra.end(), s.number) == zebra.end()) return;
        s.background = corListas;
        if (std::find(troca.begin(), troca.end(), s.number) != troca.end())
            corListas = corListas == 0xDDDDDD ? 0xFFFFFFu : 0xDDDDDDu;
    }

    SectionRt* find(int n) {
        if (n < 0 || n >= static_cast<int>(sectionSlot.size())) return nullptr;
        int s = sectionSlot[static_cast<std::size_t>(n)];
        return s < 0 ? nullptr : &sections[static_cast<std::size_t>(s)];
    }
    SectionRt& need(int n) {
        if (SectionRt* s = find(n)) return *s;
        throw rtl::Exception("Seção " + rtl::IntToStr(n) + " não existe no layout '" + def->name + "'.");
    }
    double freshSpace() {
        double space = bottom - top;
        if (SectionRt* h = find(headerSection)) space -= h->height;
        return space;
    }
    double available() { return (pageOpen && !pageEnd) ? bottom - cursor : freshSpace(); }

    // A page holds the rows of one company: with a company field declared, the page ends as soon
    // as the main query stands on a row of another company than the page was opened for (its
    // header shows the field of the row current when it opened).
    std::string pageCompany;
    int companyIndex = -1;
    const void* companyOwner = nullptr;
    std::string CurrentCompany() {
        if (def->companyField.empty() || !query) return std::string();
        if (companyOwner != query || companyIndex < 0 || companyIndex >= query->FieldCount() ||
            !rtl::SameText(query->Fields(companyIndex).FieldName(), def->companyField)) {
            companyIndex = query->FieldIndex(def->companyField);
            companyOwner = query;
            if (companyIndex < 0)
                throw rtl::EDatabaseError("Campo da empresa '" + def->companyField +
                                          "' não encontrado na consulta principal.");
        }
        if (query->IsEmpty() || query->Eof()) return pageCompany;
        return query->Fields(companyIndex).AsString();
    }
    void NoteCompanyChange() {
        if (def->companyField.empty() || !pageOpen || pageEnd || inHeader > 0) return;
        if (CurrentCompany() != pageCompany) pageEnd = true;
    }
};

TnrwReport::TnrwReport(std::shared_ptr<const TReportDefinition> definition) : d_(std::make_unique<Impl>()) {
    if (!definition) definition = std::make_shared<TReportDefinition>();
    d_->def = definition;
    const TReportDefinition& def = *definition;
    DeclareParams(def, d_->params);

    int maxSection = 0;
    for (const auto& s : def.sections) maxSection = std::max(maxSection, s.number);
    d_->sectionSlot.assign(static_cast<std::size_t>(maxSection) + 1, -1);
    d_->sections.reserve(def.sections.size());
    for (const auto& sd : def.sections) {
        SectionRt rt;
        rt.number = sd.number;
        rt.height = sd.height;
        rt.background = sd.background;
        for (int k : sd.keepWith) rt.keepHeight += def.FindSection(k)->height;
        for (const auto& ld : sd.labels) {
            auto lbl = std::make_unique<TnpqLabel>();
            lbl->name_ = ld.name;
            lbl->Alignment = ld.alignment;
            lbl->Font.Size = ld.fontSize;
            lbl->Font.Style = (ld.bold ? fsBold : 0u) | (ld.italic ? fsItalic : 0u);
            lbl->Caption = ld.caption;
            lbl->Left = ld.x;
            lbl->Top = ld.y;
            lbl->Width = ld.width;
            lbl->Height = ld.height;
            lbl->format_ = ld.format;
            switch (ld.source) {
            case TLabelDef::Source::Caption: lbl->source_ = 0; break;
            case TLabelDef::Source::Variable:
                lbl->source_ = 1;
                lbl->variable_ = &d_->params.Variable(ld.binding);
                break;
            case TLabelDef::Source::Field:
                lbl->source_ = 2;
                lbl->field_ = ld.binding;
                break;
            }
            rt.labels.push_back(lbl.get());
            if (!ld.name.empty()) d_->labelByName.emplace(rtl::AnsiUpperCase(ld.name), lbl.get());
            d_->labels.push_back(std::move(lbl));
        }
        d_->sectionSlot[static_cast<std::size_t>(sd.number)] = static_cast<int>(d_->sections.size());
        d_->sections.push_back(std::move(rt));
    }
    d_->top = def.marginTop;
    d_->bottom = def.pageHeight - def.marginBottom;
    d_->headerSection = def.headerSection;
    d_->log.title = def.title;
    d_->log.pageWidth = def.pageWidth;
    d_->log.pageHeight = def.pageHeight;
    d_->log.marginTop = def.marginTop;
    d_->log.marginBottom = def.marginBottom;
    d_->log.marginLeft = def.marginLeft;
    d_->log.marginRight = def.marginRight;

    auto& reg = Registry();
    std::lock_guard<std::mutex> lock(reg.mu);
    reg.live.insert(this);
}

TnrwReport::~TnrwReport() {
    auto& reg = Registry();
    std::lock_guard<std::mutex> lock(reg.mu);
    reg.live.erase(this);
}

const TReportDefinition& TnrwReport::Definition() const { return *d_->def; }
TnClientDataSet* TnrwReport::Query() const { return d_->query; }
void TnrwReport::SetQuery(TnClientDataSet* q) {
    d_->ownedQuery.reset();
    d_->query = q;
}
void TnrwReport::AdoptQuery(std::unique_ptr<TnClientDataSet> q) {
    d_->query = q.get();
    d_->ownedQuery = std::move(q);
}
TnpqPowerParam& TnrwReport::GetParams() { return d_->params; }
TnpqSchema& TnrwReport::Schema() { return d_->schema; }
bool TnrwReport::HasSection(int n) const { return d_->find(n) != nullptr; }

// ---- page model ------------------------------------------------------------------------------

namespace {

// The label's text into `out`, written over what it held (its buffer is reused).
void LabelText(TnpqLabel& lbl, TnClientDataSet* query, std::string& out);

}  // namespace

// The log holds what the page shows, so both renderers draw the same thing; the text is only
// copied when it does not fit.
static void FitLoggedText(TLoggedLabel& l) {
    // Never more characters than bytes: most texts are settled without counting.
    if (Fits(l.text.size(), l.width, l.fontSize) || Fits(Utf8Chars(l.text), l.width, l.fontSize)) return;
    l.text = FitText(l.text, CharsThatFit(l.width, l.fontSize));
}

// Emits one section at the cursor: a log entry with the state of its visible labels.
static void EmitSection(TnrwReport::Impl& d, SectionRt& s);

void TnrwReport::RepPrintSection(int n) {
    Impl& d = *d_;
    SectionRt& s = d.need(n);
    if (d.depth >= kMaxNesting)
        throw rtl::Exception("Impressão recursiva da seção " + rtl::IntToStr(n) + " sem progresso (mais de " +
                             rtl::IntToStr(kMaxNesting) + " seções aninhadas).");
    ++d.depth;
    struct DepthGuard {
        int& depth;
        ~DepthGuard() { --depth; }
    } guard{d.depth};

    if (OnBeforeSection) OnBeforeSection(this, n);
    d.NoteCompanyChange();

    // The section goes on the current page unless the page is ended, none is open, or it does
    // not fit; then it opens the next page, without a second before-event.
    // A section kept with the next one also asks room for it, unless the two would not fit
    // even on a fresh page.
    double need = s.height;
    if (s.keepHeight > 0 && d.inHeader == 0 && s.height + s.keepHeight <= d.freshSpace() + kEps) need += s.keepHeight;
    if (!d.pageOpen || d.pageEnd || d.cursor + need > d.bottom + kEps) {
        if (d.inHeader > 0)
            throw rtl::Exception("A seção " + rtl::IntToStr(n) + " (altura " + FmtPt(s.height) +
                                 " pt) não cabe no cabeçalho da página (espaço livre " + FmtPt(d.bottom - d.cursor) +
                                 " pt).");
        // Open the next page: close the current one, print the page header and its after-event.
        if (d.pageOpen && d.sink) {
            d.sink(d.log);
            for (TLoggedSection& done : d.log.sections)
                if (SectionRt* rt = d.find(done.section)) rt->spare.push_back(std::move(done));
            d.log.sections.clear();
        }
        ++d.pageNo;
        d.log.pageCount = d.pageNo;
        d.pageOpen = true;
        d.pageEnd = false;
        d.pageStart = true;
        d.cursor = d.top;
        if (!d.def->companyField.empty()) d.pageCompany = d.CurrentCompany();
        if (SectionRt* h = d.find(d.headerSection)) {
            if (h->height > d.bottom - d.top + kEps)
                throw rtl::Exception("A seção " + rtl::IntToStr(h->number) + " (altura " + FmtPt(h->height) +
                                     " pt) não cabe numa página vazia (espaço livre " + FmtPt(d.bottom - d.top) +
                                     " pt).");
            ++d.inHeader;
            struct HeaderGuard {
                int& v;
                ~HeaderGuard() { --v; }
            } hg{d.inHeader};
            EmitSection(d, *h);
            if (OnAfterSection) OnAfterSection(this, h->number);
        }
        if (d.cursor + s.height > d.bottom + kEps)
            throw rtl::Exception("A seção " + rtl::IntToStr(n) + " (altura " + FmtPt(s.height) +
                                 " pt) não cabe numa página vazia (espaço livre " + FmtPt(d.bottom - d.cursor) +
                                 " pt).");
    }
    d.StripeListed(s);
    EmitSection(d, s);
    if (d.inHeader == 0) d.pageStart = false;

    if (OnAfterSection) OnAfterSection(this, n);
}

bool TnrwReport::CanPrintSection(int n) {
    d_->NoteCompanyChange();
    SectionRt& s = d_->need(n);
    return s.height <= d_->available() + kEps;
}

bool TnrwReport::CanPrintSection(const std::vector<std::pair<int, int>>& sectionTimes) {
    d_->NoteCompanyChange();
    double need = 0;
    for (const auto& [n, times] : sectionTimes) need += d_->need(n).height * std::max(times, 0);
    return need <= d_->available() + kEps;
}

void TnrwReport::SetCSLIsPageEnd(bool v) { d_->pageEnd = v; }
bool TnrwReport::CSLIsPageEnd() const {
    d_->NoteCompanyChange();
    return d_->pageEnd;
}
// True when the next body section is the first of its page: before anything printed, while
// only the page-header chain has printed, and once the page has been marked as ended.
bool TnrwReport::CSLIsPageStart() const {
    d_->NoteCompanyChange();
    return !d_->pageOpen || d_->pageStart || d_->pageEnd;
}
int TnrwReport::GetPageNo() const { return d_->pageNo; }

void TnrwReport::SetProgressCallback(TProgressCallback cb) { d_->progress = std::move(cb); }
bool TnrwReport::CSLShowProgress(int n, int total) { return d_->progress ? d_->progress(n, total) : false; }

void TnrwReport::SetSectionColor(int section, std::uint32_t colour) { d_->need(section).background = colour; }
std::uint32_t TnrwReport::SectionColor(int section) const { return d_->need(section).background; }

void TnrwReport::SetStripeLists(std::vector<int> zebra, std::vector<int> trocaCor) {
    d_->zebra = std::move(zebra);
    d_->troca = std::move(trocaCor);
    d_->corListas = clZebraBranco;
}
const std::vector<int>& TnrwReport::StripeSections() const { return d_->zebra; }
const std::vector<int>& TnrwReport::ColourChangeSections() const { return d_->troca; }

const TPageLog& TnrwReport::PageLog() const { return d_->log; }
void TnrwReport::SetPageSink(TPageSink sink) { d_->sink = std::move(sink); }
void TnrwReport::FinishPrint() {
    if (d_->pageOpen && d_->sink) {
        d_->sink(d_->log);
        d_->log.sections.clear();
    }
    d_->pageOpen = false;
    d_->pageEnd = false;
}

static void EmitSection(TnrwReport::Impl& d, SectionRt& s) {
    TLoggedSection out;
    if (!s.spare.empty()) {
        out = std::move(s.spare.back());
        s.spare.pop_back();
    }
    out.page = d.pageNo;
    out.section = s.number;
    out.y = d.cursor;
    out.height = s.height;
    out.background = s.background;
    out.labels.reserve(s.labels.size());
    const std::size_t kept = out.labels.size();  // labels of the earlier print, written over first
    std::size_t n = 0;
    for (TnpqLabel* lbl : s.labels) {
        if (!lbl->Visible) continue;
        // Every member is set below, so a reused label keeps nothing of its last use.
        TLoggedLabel& l = n < kept ? out.labels[n] : out.labels.emplace_back();
        ++n;
        l.name = lbl->Name();
        LabelText(*lbl, d.query, l.text);
        l.x = lbl->Left;
        l.y = d.cursor + lbl->Top;
        l.width = lbl->Width;
        l.height = lbl->Height;
        l.alignment = lbl->Alignment;
        l.fontSize = lbl->Font.Size;
        l.bold = (lbl->Font.Style & fsBold) != 0;
        l.italic = (lbl->Font.Style & fsItalic) != 0;
        FitLoggedText(l);
    }
    out.labels.resize(n);
    d.log.sections.push_back(std::move(out));
    d.cursor += s.height;
}

void TnrwReport::AddSectionText(int section, TLoggedLabel label) {
    auto& secs = d_->log.sections;
    for (auto it = secs.rbegin(); it != secs.rend() && it->page == d_->pageNo; ++it) {
        if (it->section != section) continue;
        label.y += it->y;
        FitLoggedText(label);
        it->labels.push_back(std::move(label));
        return;
    }
    throw rtl::Exception("A seção " + rtl::IntToStr(section) + " não foi impressa nesta página.");
}

// ---- labels, captions and wrapping -------------------------------------------------------------

namespace {

// The text of a label bound to a field of the main query.
std::string FieldText(TnpqLabel& lbl, TnClientDataSet* query);

void LabelText(TnpqLabel& lbl, TnClientDataSet* query, std::string& out) {
    if (lbl.source_ == 1) {
        out = lbl.variable_->GetAsString();
        return;
    }
    if (lbl.source_ == 0) {
        out = lbl.Caption;
        return;
    }
    out = FieldText(lbl, query);
}

std::string FieldText(TnpqLabel& lbl, TnClientDataSet* query) {
    const std::string& fieldName = lbl.field_;
    const std::string& format = lbl.format_;
    int& fieldIndex = lbl.fieldIndex_;
    const void*& fieldOwner = lbl.fieldOwner_;
    if (!query) return std::string();
    // Resolve the field once per query object; re-resolve if the query's fields changed.
    if (fieldOwner != query || fieldIndex >= query->FieldCount() || fieldIndex < 0 ||
        !rtl::SameText(query->Fields(fieldIndex).FieldName(), fieldName)) {
        fieldIndex = query->FieldIndex(fieldName);
        fieldOwner = query;
        if (fieldIndex < 0)
            throw rtl::EDatabaseError("Etiqueta '" + lbl.Name() + "': campo '" + fieldName +
                                      "' não encontrado na consulta principal.");
    }
    TField& f = query->Fields(fieldIndex);
    if (f.IsNull()) return std::string();
    if (!format.empty()) {
        switch (f.DataType()) {
        case TFieldType::ftDate:
        case TFieldType::ftDateTime: return rtl::FormatDateTime(format, f.AsDateTime());
        case TFieldType::ftSmallint:
        case TFieldType::ftInteger:
        case TFieldType::ftLargeint:
        case TFieldType::ftFloat:
        case TFieldType::ftCurrency:
        case TFieldType::ftBCD:
        case TFieldType::ftFMTBcd: return rtl::FormatFloat(format, f.AsFloat());
        default: break;
        }
    }
    return f.AsString();
}

}  // namespace

TnpqLabel* TnrwReport::LabelByName(const std::string& name) {
    auto it = d_->labelByName.find(rtl::AnsiUpperCase(name));
    if (it == d_->labelByName.end())
        throw rtl::Exception("Etiqueta '" + name + "' não existe no layout '" + d_->def->name + "'.");
    return it->second;
}

void TnrwReport::RepObjCaption(const std::string& name, const std::string& text) {
    TnpqLabel* lbl = LabelByName(name);
    lbl->Caption = text;
    lbl->source_ = 0;  // from now on the label shows this fixed text
    lbl->variable_ = nullptr;
    lbl->field_.clear();
}

namespace {

// Greedy wrap of one paragraph into lines of at most width characters.
void WrapParagraph(const std::string& para, std::size_t width, bool breakLongWords, std::vector<std::string>& out) {
    std::vector<std::string> words;
    std::string cur;
    for (char c : para) {
        if (c == ' ' || c == '\t') {
            if (!cur.empty()) words.push_back(std::move(cur));
            cur.clear();
        } else {
            cur += c;
        }
    }
    if (!cur.empty()) words.push_back(std::move(cur));
    if (words.empty()) {
        out.emplace_back();
        return;
    }
    std::string line;
    std::size_t lineLen = 0;
    for (auto& w : words) {
        std::size_t wl = rtl::Utf8Length(w);
        if (lineLen > 0 && lineLen + 1 + wl <= width) {
            line += ' ';
            line += w;
            lineLen += 1 + wl;
            continue;
        }
        if (lineLen > 0) {
            out.push_back(std::move(line));
            line.clear();
            lineLen = 0;
        }
        if (breakLongWords) {
            std::size_t start = 0;
            while (wl - start > width) {
                out.push_back(rtl::Utf8Copy(w, start, width));
                start += width;
            }
            line = rtl::Utf8Copy(w, start, wl - start);
            lineLen = wl - start;
        } else {
            line = w;
            lineLen = wl;
        }
    }
    if (lineLen > 0) out.push_back(std::move(line));
}

}  // namespace

void TnrwReport::WrapText(rtl::TStringList& lines, TnpqLabel* label, bool breakLongWords, bool keepLineBreaks) {
    if (!label) throw rtl::Exception("WrapText: etiqueta nula.");
    const std::size_t width = static_cast<std::size_t>(label->CharsPerLine());
    std::vector<std::string> paras;
    if (keepLineBreaks) {
        for (int i = 0; i < lines.Count(); ++i) paras.push_back(lines[i]);
    } else {
        paras.push_back(lines.Join(" "));
    }
    std::vector<std::string> out;
    for (const auto& p : paras) WrapParagraph(p, width, breakLongWords, out);
    lines.Clear();
    for (auto& l : out) lines.Add(l);
}

// ---- striping --------------------------------------------------------------------------------

void ZebrarSection(TnrwReport* report, int section, std::uint32_t& colour, bool toggle) {
    const bool grey = colour == clZebraCinza;
    report->SetSectionColor(section, grey ? clZebraCinza : clZebraBranco);
    report->d_->need(section).zebrado = true;
    if (toggle) colour = grey ? clZebraBranco : clZebraCinza;
}

}  // namespace korm
