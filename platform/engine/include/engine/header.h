// The standard page header printed into section 1 of every page.
#pragma once

#include <map>
#include <string>
#include <utility>

#include "engine/nrwreport.h"
#include "runtime/core.h"

namespace korm {

// The header's twelve arguments after the report object, by name and in the order of the
// positional constructor. Reports write only what differs from the defaults:
//
//     scope.CriarCabecalho({.LegendaFolha = true, .Larguras = {11, 11}, .SecaoTitulos = kSecaoTitulos});
struct TArgsCabecalho {
    bool HoraNaEmissao = false;  // the emission line shows the time (hh:nn) too
    bool ModoLivro = false;      // book mode: "Livro: n" under the page number
    bool SemPeriodo = false;     // no period line, even when pDataInicial/pDataFinal exist
    bool QuatroDigitos = false;  // page and book numbers with four digits ("0005")
    bool LegendaFolha = false;   // the page number is captioned "Folha" (else "Página")
    rtl::VariantArray Larguras;  // width in characters of the right-hand block of rows 0, 1, 3
    int SecaoTitulos = 0;        // section printed under the header on every page (<= 0: none)
    int PrimeiraFolha = 1;       // number of each company's first page
    int NumeroLivro = 1;         // book number
    std::string TextoEstab;      // establishment filter, displayed only ("", "0": every one, not shown)
    std::string Texto;           // subtitle line
    bool Flag = false;           // accepted and unused
};

class TnCabecalhoRelatorio;

// A page or book number of the header. It reads as an int; assigning it restarts the numbering,
// which the header checks against the folios the company's book already holds (see Renumerar).
class TNumeroCabecalho {
public:
    explicit TNumeroCabecalho(TnCabecalhoRelatorio& owner) : owner_(&owner) {}
    TNumeroCabecalho(const TNumeroCabecalho&) = delete;
    TNumeroCabecalho& operator=(const TNumeroCabecalho& other) { return *this = other.valor_; }
    TNumeroCabecalho& operator=(int v);
    operator int() const { return valor_; }

private:
    friend class TnCabecalhoRelatorio;
    TnCabecalhoRelatorio* owner_;
    int valor_ = 0;
};

// Arguments, in order: the report object; five flags; an array of small integers; the title
// section printed under the header (values <= 0: none); the first page number; the book
// number; the establishment filter text (displayed only); a subtitle text; a flag. The same
// arguments by name are TArgsCabecalho. Rows and meanings: platform/engine/README.md.
class TnCabecalhoRelatorio {
public:
    TnCabecalhoRelatorio(TnrwReport* report, const TArgsCabecalho& args);
    TnCabecalhoRelatorio(TnrwReport* report, bool f1, bool f2, bool f3, bool f4, bool f5, const rtl::VariantArray& ints,
                         int titleSection, int firstPage, int book, std::string estabText, std::string text, bool flag);
    ~TnCabecalhoRelatorio();

    // Prepares the header for a company's pages: reads its name and registration number and
    // restarts page and book numbering. Called again with the same company it changes nothing,
    // so numbering runs on across that company's establishments and rows. Prepared for another
    // company while the current page holds printed lines, it ends that page first: a page holds
    // the lines of one company, under that company's name.
    void Executar(int companyCode);
    // Prints the header into the current section 1, then the title section.
    void ImpressaoCabecalho();

    TNumeroCabecalho NumLivro{*this};  // book number printed in book mode
    TNumeroCabecalho NumFolha{*this};  // number of the next page the header prints

    const std::string& CompanyName() const { return companyName_; }
    const std::string& CompanyRegistration() const { return companyReg_; }

private:
    friend class TNumeroCabecalho;
    // After the next page's numbers were set: numbers apart from the ones the next page would
    // have begin on a new page, and within one company and book the folios never repeat nor go
    // down (a lower number continues after the book's last folio).
    void Renumerar(int livroAntes, int folhaAntes);
    void EncerrarPaginaComLinhas();
    std::string TextoData() const;

    TnrwReport* report_;
    bool flags_[5];
    rtl::VariantArray ints_;
    int titleSection_, firstPage_, book_;
    std::string estabText_, text_;
    bool flag_;
    std::string companyName_, companyReg_;
    int companyCode_ = 0;
    bool hasCompany_ = false;
    std::map<std::pair<int, int>, int> ultimaFolha_;  // (company, book) -> last folio printed
};

}  // namespace korm
