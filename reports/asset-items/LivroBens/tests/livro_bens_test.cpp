// The book page mechanics on a small layout of their own: a page body of a known height, a data
// band of 10 pt, filler and closing lines, the no-movement section of 5 pt. Every count below is
// worked from those heights.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "LivroBens.h"
#include "engine/definition.h"

using namespace vael::asset_items;

namespace {

constexpr int kDados = 9, kSemMov = 10, kEnchimento = 12, kFecho = 13, kEnchimentoAlto = 14;

// Page of `altura` pt, margins 10: the body is altura - 20 - 20 (page header) pt.
std::string Layout(int altura) {
    return R"(
[report]
name = "livro"
title = "Livro"
variables = ["RDescricao", "RTexto", "RCodigo"]

[page]
height = )" +
           std::to_string(altura) +
           R"(
margin_top = 10
margin_bottom = 10

[[sections]]
number = 1
height = 20

[[sections]]
number = 9
height = 10
  [[sections.labels]]
  name = "etiDescricao"
  variable = "RDescricao"
  x = 100
  width = 48
  [[sections.labels]]
  variable = "RCodigo"
  x = 20
  width = 48

[[sections]]
number = 10
height = 5
  [[sections.labels]]
  name = "etiTexto"
  variable = "RTexto"
  x = 20
  width = 600
  font_size = 10
  bold = true

[[sections]]
number = 12
height = 5

[[sections]]
number = 13
height = 10

[[sections]]
number = 14
height = 30
)";
}

class TLivroTeste : public TLivroBens {
public:
    using TLivroBens::TLivroBens;
    std::string Versao() override { return "[versao: 0.0.0.0]"; }
    void ImprimirInterno() override {}

    TValoresLivro valores{.Largura = 11,
                          .BrancoAoQuebrar = true,
                          .SecaoEnchimento = kEnchimento,
                          .SecaoFecho = kFecho,
                          .VariavelSemMov = "RTexto",
                          .SecaoSemMov = kSemMov,
                          .EtiquetaSemMov = "etiTexto",
                          .SecoesTestadas = {kDados, kSemMov, kEnchimento, kEnchimentoAlto},
                          .SecoesZebradas = {{kDados, true}}};
    const TValoresLivro& Valores() const override { return valores; }

    // The run's hooks, as a register installs them.
    void Ganchar() {
        Report->OnBeforeSection = [this](void* s, int n) { DoBeforeSection(s, n); };
    }
    using TLivroBens::FCorZebra;
    using TLivroBens::ImprimirTextoQuebrado;
};

struct Livro {
    std::unique_ptr<korm::TnrwReport> report;
    std::unique_ptr<TLivroTeste> livro;
    explicit Livro(int altura) {
        report.reset(new korm::TnrwReport(korm::ParseReportDefinition(Layout(altura), "livro.toml")));
        livro = std::make_unique<TLivroTeste>(report.get());
        livro->Ganchar();
    }
    std::vector<int> Secoes(int pagina = 0) const {
        std::vector<int> out;
        for (const auto& s : report->PageLog().sections)
            if (s.section != 1 && (pagina == 0 || s.page == pagina)) out.push_back(s.section);
        return out;
    }
    int Conta(int secao) const {
        int n = 0;
        for (int s : Secoes()) n += s == secao;
        return n;
    }
};

// Body 160 pt (page 200). k data lines leave 160 - 10k; a filler (5) prints while it and two
// closing lines (10 each) fit, i.e. while 25 pt are left; then a closing line if 10 pt are left.
TEST(LivroBens, QuebrarPaginaFillsAndClosesByTheRoomLeft) {
    struct Caso {
        int linhas, enchimentos, fechos;
    };
    const Caso casos[] = {
        {1, 26, 1},  // 150 left: 150, 145 ... 25 take a filler, 20 left closes
        {13, 2, 1},  // 30 left: two fillers, then the closing line
        {14, 0, 1},  // 20 left: no filler, a closing line
        {15, 0, 1},  // 10 left: the closing line alone still fits
        {16, 0, 0},  // full: nothing, the page is only marked as ended
    };
    for (const auto& c : casos) {
        Livro l(200);
        l.livro->valores.SecoesTestadas.clear();  // the data lines fill the page unasked
        for (int i = 0; i < c.linhas; ++i) l.livro->RepPrintSection(kDados);
        l.livro->QuebrarPagina();
        EXPECT_EQ(l.Conta(kEnchimento), c.enchimentos) << c.linhas << " lines";
        EXPECT_EQ(l.Conta(kFecho), c.fechos) << c.linhas << " lines";
        EXPECT_TRUE(l.report->CSLIsPageEnd());
        EXPECT_EQ(l.report->GetPageNo(), 1);
    }
}

TEST(LivroBens, QuebrarPaginaOnAClosedPagePrintsNothingButResetsTheColour) {
    Livro l(200);
    l.livro->RepPrintSection(kDados);
    l.report->SetCSLIsPageEnd(true);
    l.livro->FCorZebra = kCorCinza;
    l.livro->QuebrarPagina();
    EXPECT_EQ(l.Secoes(), (std::vector<int>{kDados}));
    EXPECT_EQ(l.livro->FCorZebra, kCorBranca);

    // A register that keeps its colour across page ends (the general register).
    Livro g(200);
    g.livro->valores.BrancoAoQuebrar = false;
    g.livro->FCorZebra = kCorCinza;
    g.livro->QuebrarPagina();
    EXPECT_EQ(g.livro->FCorZebra, kCorCinza);
}

// A filler taller than two closing lines whose own fit test asks for two of it: closing the page
// must not close it again from inside (it used to recurse without end).
TEST(LivroBens, TallFillerClosesThePageOnce) {
    Livro l(200);
    l.livro->valores.SecaoEnchimento = kEnchimentoAlto;             // 30 pt; (14, 2) asks 60
    for (int i = 0; i < 11; ++i) l.livro->RepPrintSection(kDados);  // 50 pt left
    ASSERT_NO_THROW(l.livro->QuebrarPagina());
    // 50 >= 30 + 2 x 10: one filler, 20 left; then one closing line.
    EXPECT_EQ(l.Conta(kEnchimentoAlto), 1);
    EXPECT_EQ(l.Conta(kFecho), 1);
    EXPECT_EQ(l.report->GetPageNo(), 1);
}

std::vector<std::string> TextosSemMov(const korm::TnrwReport& r) {
    std::vector<std::string> out;
    for (const auto& s : r.PageLog().sections)
        if (s.section == kSemMov) out.push_back(s.labels.empty() ? "" : s.labels.front().text);
    return out;
}

// Body 360 pt (page 400): 23 diagonal lines and the title take 120 pt; the 24 lines of the second
// diagonal 120 more; the 120 pt left take 20 fillers (while 25 pt are left) and one closing line.
TEST(LivroBens, NoMovementPageOnAFreshPage) {
    Livro l(400);
    l.livro->ImprimirPeriodoSemMov();
    std::vector<int> esperado(23 + 1 + 24, kSemMov);
    esperado.insert(esperado.end(), 20, kEnchimento);
    esperado.push_back(kFecho);
    EXPECT_EQ(l.Secoes(), esperado);
    EXPECT_EQ(l.report->GetPageNo(), 1);

    const auto textos = TextosSemMov(*l.report);
    // First diagonal: 6, 9 ... 72 blanks; the value for i = 1 (3 blanks) never prints.
    EXPECT_EQ(textos[0], std::string(6, ' ') + "**");
    EXPECT_EQ(textos[22], std::string(72, ' ') + "**");
    EXPECT_EQ(textos[23], "P E R Í O D O    S E M    M O V I M E N T O");
    // Second diagonal: 3 x (j + 43 + 15) = 177 ... 246 blanks, drawn in the label of 125
    // characters (600 pt at 8 pt) as floor(n x 23 / 50) = 81 ... 113 blanks.
    EXPECT_EQ(textos[24], std::string(81, ' ') + "**");
    EXPECT_EQ(textos[47], std::string(113, ' ') + "**");
    // The variable keeps the text the register wrote.
    EXPECT_EQ(l.report->GetParams().GetValues("RTexto"), std::string(246, ' ') + "**");

    // The title is centred in the label's own font; the rest of the run keeps left, plain, 8 pt.
    const auto& secs = l.report->PageLog().sections;
    EXPECT_EQ(secs[24].labels.front().alignment, 2);
    EXPECT_EQ(secs[24].labels.front().fontSize, 10);
    EXPECT_TRUE(secs[24].labels.front().bold);
    EXPECT_EQ(secs[25].labels.front().alignment, 0);
    EXPECT_EQ(secs[25].labels.front().fontSize, 8);
    EXPECT_FALSE(secs[25].labels.front().bold);
}

// A page still open before the block is only marked as ended; with one line of 5 pt left after
// the title, the second diagonal prints that one line and stops at the page end.
TEST(LivroBens, NoMovementPageAfterAnOpenPageAndWithLittleRoomLeft) {
    Livro l(165);  // body 125: 23 + 1 lines take 120
    l.livro->RepPrintSection(kDados);
    l.livro->ImprimirPeriodoSemMov();
    EXPECT_EQ(l.Secoes(1), (std::vector<int>{kDados}));  // no filler, no closing line
    EXPECT_EQ(l.Secoes(2), std::vector<int>(25, kSemMov));
    EXPECT_EQ(l.report->GetPageNo(), 2);  // nothing spilled onto a third page
    EXPECT_TRUE(l.report->CSLIsPageEnd());
}

// The description label holds 10 characters (48 pt at 8 pt).
TEST(LivroBens, WrappedDescription) {
    struct Caso {
        std::string texto;
        std::vector<std::string> linhas;
    };
    const Caso casos[] = {
        {"curto", {"curto"}},
        {"alfa beta gama delta epsilon", {"alfa beta", "gama delta", "epsilon"}},
        {"", {""}},  // an empty description still prints its band
    };
    for (const auto& c : casos) {
        Livro l(400);
        l.livro->RepParam("RCodigo", "7");
        l.livro->ImprimirTextoQuebrado(c.texto, "etiDescricao", kDados, {"RCodigo"}, true);
        const auto& secs = l.report->PageLog().sections;
        ASSERT_EQ(secs.size(), c.linhas.size() + 1) << c.texto;  // and the page header
        for (std::size_t i = 0; i < c.linhas.size(); ++i) {
            const auto& s = secs[i + 1];
            EXPECT_EQ(s.labels[0].text, c.linhas[i]) << c.texto;
            EXPECT_EQ(s.labels[1].text, i == 0 ? "7" : "") << c.texto;  // blanked on continuation
            // Inverted before each continuation line, then toggled by the striping: one colour.
            EXPECT_EQ(s.background, kCorBranca) << c.texto << " line " << i;
        }
    }
    // Without the inversion each line takes the next colour.
    Livro l(400);
    l.livro->ImprimirTextoQuebrado("alfa beta gama delta epsilon", "etiDescricao", kDados, {}, false);
    const auto& secs = l.report->PageLog().sections;
    EXPECT_EQ(secs[1].background, kCorBranca);
    EXPECT_EQ(secs[2].background, kCorCinza);
    EXPECT_EQ(secs[3].background, kCorBranca);
}

}  // namespace
