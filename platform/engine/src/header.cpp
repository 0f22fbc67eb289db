// The standard page header: company, title, filters, period, page/book numbers and emission date,
// written into the page-header section, followed by the report's column-title section.
#include <algorithm>

#include "dataaccess/connection.h"
#include "dataaccess/sqltext.h"
#include "dataset/dataset.h"
#include "engine/definition.h"
#include "engine/header.h"
#include "engine/textwidth.h"
#include "runtime/convert.h"
#include "runtime/datetime.h"
#include "runtime/format.h"
#include "runtime/strings.h"

namespace korm {

namespace {

constexpr double kFontSize = 8.0;
constexpr double kTitleSize = 10.0;
constexpr double kLine = 10.0;  // points per header row

// The establishment filter that selects every establishment: empty, or the single code 0 (the
// same reading the main query gives it), which the header does not show as "Estabelecimento: 0".
bool TodosOsEstabelecimentos(const std::string& texto) {
    const std::string t = rtl::Trim(texto);
    if (t.empty()) return true;
    return std::all_of(t.begin(), t.end(), [](char c) { return c == '0'; });
}

}  // namespace

TNumeroCabecalho& TNumeroCabecalho::operator=(int v) {
    const int livro = owner_->NumLivro.valor_;
    const int folha = owner_->NumFolha.valor_;
    valor_ = v;
    owner_->Renumerar(livro, folha);
    return *this;
}

void TnCabecalhoRelatorio::EncerrarPaginaComLinhas() {
    // A page already ended, or one that holds nothing but its header, is left as it is: no
    // blank pages.
    if (!report_->CSLIsPageStart()) report_->SetCSLIsPageEnd(true);
}

void TnCabecalhoRelatorio::Renumerar(int livroAntes, int folhaAntes) {
    // Numbers set apart from the ones the next page would have are a restart: it begins on a
    // page of its own, even where the folio goes on after the book's last one.
    if (NumLivro.valor_ != livroAntes || NumFolha.valor_ != folhaAntes) EncerrarPaginaComLinhas();
    auto it = ultimaFolha_.find({companyCode_, NumLivro.valor_});
    if (it != ultimaFolha_.end() && NumFolha.valor_ <= it->second) NumFolha.valor_ = it->second + 1;
}

TnCabecalhoRelatorio::TnCabecalhoRelatorio(TnrwReport* report, bool f1, bool f2, bool f3, bool f4, bool f5,
                                           const rtl::VariantArray& ints, int titleSection, int firstPage, int book,
                                           std::string estabText, std::string text, bool flag)
    : report_(report),
      flags_{f1, f2, f3, f4, f5},
      ints_(ints),
      titleSection_(titleSection),
      firstPage_(firstPage),
      book_(book),
      estabText_(std::move(estabText)),
      text_(std::move(text)),
      flag_(flag) {
    if (!report_) throw rtl::Exception("Cabeçalho sem relatório.");
    if (TodosOsEstabelecimentos(estabText_)) estabText_.clear();
    NumFolha.valor_ = firstPage_ > 0 ? firstPage_ : 1;
    NumLivro.valor_ = book_ > 0 ? book_ : 1;
}

TnCabecalhoRelatorio::TnCabecalhoRelatorio(TnrwReport* report, const TArgsCabecalho& a)
    : TnCabecalhoRelatorio(report, a.HoraNaEmissao, a.ModoLivro, a.SemPeriodo, a.QuatroDigitos, a.LegendaFolha,
                           a.Larguras, a.SecaoTitulos, a.PrimeiraFolha, a.NumeroLivro, a.TextoEstab, a.Texto, a.Flag) {}

TnCabecalhoRelatorio::~TnCabecalhoRelatorio() = default;

void TnCabecalhoRelatorio::Executar(int companyCode) {
    // The same company again (a report that calls this per establishment or per row) keeps
    // its page and book count going; the company record is read once.
    if (hasCompany_ && companyCode == companyCode_) return;
    std::shared_ptr<TConnection> conn = DefaultConnection();
    if (!conn) throw rtl::Exception("Nenhuma conexão com o banco de dados foi definida.");
    TBoundSql q =
        BindPlaceholders("select NOMEEMPRESA, INSCRFEDERAL from EMPRESA where CODIGOEMPRESA = :pCodigoEmpresa",
                         {rtl::Variant(companyCode)});
    auto ds = conn->Query(q.sql, q.values);
    if (ds->IsEmpty()) throw rtl::Exception("Empresa " + rtl::IntToStr(companyCode) + " não encontrada.");
    // The lines already on the page belong to the company before: the new one starts a page.
    if (hasCompany_) EncerrarPaginaComLinhas();
    companyName_ = ds->Fields(0).AsString();
    companyReg_ = ds->Fields(1).AsString();
    companyCode_ = companyCode;
    hasCompany_ = true;
    // Every company starts again at the first page and book number (a company met again goes on
    // after the folios its book already holds).
    NumLivro.valor_ = book_ > 0 ? book_ : 1;
    NumFolha.valor_ = firstPage_ > 0 ? firstPage_ : 1;
    auto it = ultimaFolha_.find({companyCode_, NumLivro.valor_});
    if (it != ultimaFolha_.end() && NumFolha.valor_ <= it->second) NumFolha.valor_ = it->second + 1;
}

std::string TnCabecalhoRelatorio::TextoData() const {
    TnpqPowerParam& p = report_->GetParams();
    const TReportDefinition& def = report_->Definition();
    if (!def.headerDate.empty()) {
        const TnpqParamItem* d = p.Find(def.headerDate);
        if (!d || d->IsEmpty()) return std::string();
        const rtl::TDateTime data = rtl::StrToDateDef(d->GetAsString(), rtl::TDateTime(0));
        if (data.serial == 0) return std::string();
        switch (def.headerDateShows) {
        case THeaderDate::Month: return "Mês: " + rtl::FormatDateTime("mm/yyyy", data);
        case THeaderDate::MonthEnd: return "Posição: " + rtl::FormatDateTime("dd/mm/yyyy", rtl::EndOfTheMonth(data));
        case THeaderDate::Date: return "Posição: " + rtl::FormatDateTime("dd/mm/yyyy", data);
        }
        return std::string();
    }
    const TnpqParamItem* di = p.Find("pDataInicial");
    const TnpqParamItem* df = p.Find("pDataFinal");
    if (di && df && !di->IsEmpty() && !df->IsEmpty())
        return "Período: " + di->GetAsString() + " a " + df->GetAsString();
    return std::string();
}

void TnCabecalhoRelatorio::ImpressaoCabecalho() {
    const TReportDefinition& def = report_->Definition();
    const int section = def.headerSection > 0 ? def.headerSection : 1;
    const TSectionDef* sd = def.FindSection(section);
    const double left = def.marginLeft;
    const double width = def.pageWidth - def.marginLeft - def.marginRight;
    const int rows = sd ? std::max(1, static_cast<int>(sd->height / kLine + 1e-9)) : 0;

    // Right-hand block width of a row, from the integer array (characters); never narrower
    // than the text itself.
    auto rightWidth = [&](int row, const std::string& t) {
        int chars = 0;
        if (!ints_.empty()) {
            const rtl::Variant& v = ints_[std::min<std::size_t>(static_cast<std::size_t>(row), ints_.size() - 1)];
            chars = static_cast<int>(rtl::VarToInt(v));
        }
        chars = std::max<int>(chars, static_cast<int>(rtl::Utf8Length(t)));
        return TextWidth(static_cast<std::size_t>(chars), kFontSize);
    };
    auto put = [&](int row, const char* name, const std::string& t, int align, bool bold, double size, double x,
                   double w) {
        if (row >= rows || t.empty()) return;
        TLoggedLabel l;
        l.name = name;
        l.text = t;
        l.x = x;
        l.y = row * kLine;
        l.width = w;
        l.height = kLine;
        l.alignment = align;
        l.fontSize = size;
        l.bold = bold;
        report_->AddSectionText(section, std::move(l));
    };
    auto putRight = [&](int row, const char* name, const std::string& t) {
        double w = rightWidth(row, t);
        put(row, name, t, 1, false, kFontSize, left + width - w, w);
    };

    if (sd) {
        std::string folha = flags_[3] ? rtl::FormatFloat("0000", NumFolha) : rtl::IntToStr(NumFolha);
        std::string emissao = "Emissão: " + rtl::DateToStr(rtl::Today());
        if (flags_[0]) emissao += " " + rtl::FormatDateTime("hh:nn", rtl::NowDT());

        // The company name takes the row up to one blank before the page number, so that a name
        // of the schema's 60 characters fits a portrait page.
        const std::string pagina = std::string(flags_[4] ? "Folha: " : "Página: ") + folha;
        put(0, "cabEmpresa", companyName_, 0, true, kFontSize, left,
            std::max(width / 2, width - rightWidth(0, pagina) - CharAdvance(kFontSize)));
        putRight(0, "cabFolha", pagina);
        if (!companyReg_.empty()) put(1, "cabInscricao", "CNPJ: " + companyReg_, 0, false, kFontSize, left, width / 2);
        if (flags_[1])
            putRight(1, "cabLivro",
                     "Livro: " + (flags_[3] ? rtl::FormatFloat("0000", NumLivro) : rtl::IntToStr(NumLivro)));
        put(2, "cabTitulo", def.title, 2, true, kTitleSize, left, width);
        if (!estabText_.empty())
            put(3, "cabEstab", "Estabelecimento: " + estabText_, 0, false, kFontSize, left, width / 3);
        if (!flags_[2]) put(3, "cabPeriodo", TextoData(), 2, false, kFontSize, left + width / 3, width / 3);
        putRight(3, "cabEmissao", emissao);
        put(4, "cabTexto", text_, 2, false, kFontSize, left, width);
        ultimaFolha_[{companyCode_, NumLivro.valor_}] = NumFolha.valor_;
        ++NumFolha.valor_;
    }
    if (titleSection_ > 0) report_->RepPrintSection(titleSection_);
}

}  // namespace korm
