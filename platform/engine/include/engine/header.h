// The standard page header printed into section 1 of every page.
#pragma once

#include <string>

#include "engine/report.h"
#include "runtime/core.h"

namespace korm {

// Arguments, in order: the report object; five flags; an array of small integers; the title
// section printed under the header (values <= 0: none); the first page number; the book
// number; the establishment filter text (displayed only); a subtitle text; a flag.
// Meanings are given in platform/engine/README.md.
class TnCabecalhoRelatorio {
public:
    TnCabecalhoRelatorio(TnrwReport* report, bool f1, bool f2, bool f3, bool f4, bool f5,
                         const rtl::VariantArray& ints, int titleSection, int firstPage,
                         int book, std::string estabText, std::string text, bool flag);
    ~TnCabecalhoRelatorio();

    // Prepares the header for a company's pages: reads its name and registration number and
    // restarts page and book numbering. Called again with the same company it changes nothing,
    // so numbering runs on across that company's establishments and rows.
    void Executar(int companyCode);
    // Prints the header into the current section 1, then the title section.
    void ImpressaoCabecalho();

    int NumLivro = 0;   // book number printed in book mode
    int NumFolha = 0;   // number of the next page the header prints

    const std::string& CompanyName() const { return companyName_; }
    const std::string& CompanyRegistration() const { return companyReg_; }

private:
    TnrwReport* report_;
    bool flags_[5];
    rtl::VariantArray ints_;
    int titleSection_, firstPage_, book_;
    std::string estabText_, text_;
    bool flag_;
    std::string companyName_, companyReg_;
    int companyCode_ = 0;
    bool hasCompany_ = false;
};

// The standard after-section hook: section 1 prints the header.
void DoAfterSectionPadrao(TnCabecalhoRelatorio* header, int section);

}  // namespace korm
