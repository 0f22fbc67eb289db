// The money bracket convention of the charge and balance listings.
#include <gtest/gtest.h>

#include "ValorEntreParenteses.h"
#include "engine/nrwreport.h"

namespace {

class TRelatorio : public korm::TnrwBaseDll {
public:
    using korm::TnrwBaseDll::TnrwBaseDll;
};

TEST(ValorEntreParenteses, NegativeOpensABracketClosedByTheColumnsOwnLabel) {
    korm::TnrwReport report;
    TRelatorio r(&report);
    struct Caso {
        double valor;
        int coluna;
        const char* texto;
        const char* rotulo;
    } casos[] = {
        {-1234.5, 1, "(-1.234,50", ")"}, {1234.5, 2, "1.234,50", ""}, {0.0, 0, "0,00", ""},
        {-0.0000001, 2, "0,00", ""},  // a residue of a sum: no cents, no bracket
        {-0.004, 1, "0,00", ""},         {-0.005, 1, "(-0,01", ")"},  {-1234567.891, 0, "(-1.234.567,89", ")"},
    };
    for (const Caso& c : casos) {
        // The label of another column keeps what it had.
        report.GetParams().SetValues("R9", "x");
        EXPECT_EQ(vael::charges::FormatarValor(r, c.valor, c.coluna), c.texto) << c.valor;
        EXPECT_EQ(report.GetParams().GetValues("R" + std::to_string(c.coluna)), c.rotulo) << c.valor;
        EXPECT_EQ(report.GetParams().GetValues("R9"), "x");
    }
}

}  // namespace
