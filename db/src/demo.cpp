/*
 * Generates a demo database of fixed-asset bookkeeping for two companies, and for a given seed and
 * scale it always produces the same rows, all written through a Sink into tables declared up
 * front. The fixed master data lives in static tables: companies, chart of accounts, cost centres,
 * locations, asset templates, histories and persons. Generator::Run writes that data, then builds
 * assets for each company in two models. The asset-object model uses Rec records with monthly
 * charges, write-offs, transfers and moves. The asset-item model uses Item with fiscal, corporate
 * and fair-value bases, plus allocations, documents and PIS/COFINS credits. All randomness comes
 * from one seeded Rng, and showcase assets with figures worked out by hand are written at fixed
 * points; some give their random draws back so the random rows keep their codes and values.
 * CreateDemoDatabase chooses a PostgreSQL or SQLite sink, runs Generate and returns the row count
 * of each table.
 */
#include "demo.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

namespace demodb {

namespace {

// Month indexes count one per month, year × 12 plus month − 1, as RandomDayIn decodes them. A
// difference of two indexes is therefore a number of months: May 2014 to December 2021 is 91.
// Every charge loop clips its months to [kFirstMonth, kLastMonth].
const int kFirstMonth = MonthIndex(kFirstYear, 1);
const int kLastMonth = MonthIndex(kLastYear, 12);
// OpeningAccum and WriteItem count opening charges from the month after purchase through this
// month inclusive.
const int kOpeningMonth = kFirstMonth - 1;  // opening balances are dated December 2021

// ---------------------------------------------------------------- fixed master data

struct EstabDef {
    // Establishment codes restart at 1 inside each company and are what every record and
    // allocation stores as its establishment.
    int code;
    const char* apelido;
    const char* nome;
    const char* cnpj;
    // Run multiplies both unit counts by Options::scale. Matriz BH, with 22 object units, gets 44
    // random asset-object units at scale 2.
    int objectUnits;  // asset-object units per scale step
    int itemUnits;    // asset-item units per scale step
};

// The order of the establishments matters: WriteAccountingTables and the old-asset transfer
// scenario use the first two entries.
struct CompanyDef {
    int code;
    const char* nome;
    const char* cnpj;
    // Must be a code of Persons(). Transfer documents and the document of a merged item name it as
    // their issuer.
    int selfPerson;  // the company as issuer of its own internal documents
    std::vector<EstabDef> estabs;
};

// Built once on first call and returned by reference. Run walks it in order, so company 1 is
// always generated first and takes the lowest of the codes that keep counting across companies.
const std::vector<CompanyDef>& Companies() {
    static const std::vector<CompanyDef> list = {
        {1,
         "Metalúrgica Horizonte Ltda.",
         "12.345.678/0001-90",
         901,
         {{1, "Matriz BH", "Metalúrgica Horizonte Ltda. - Matriz Belo Horizonte", "12.345.678/0001-90", 22, 10},
          {2, "Filial Contagem", "Metalúrgica Horizonte Ltda. - Filial Contagem", "12.345.678/0002-71", 11, 5},
          {3, "Filial Betim", "Metalúrgica Horizonte Ltda. - Filial Betim", "12.345.678/0003-52", 7, 4}}},
        {2,
         "Comercial Serra Azul S.A.",
         "98.765.432/0001-10",
         902,
         {{1, "Matriz Uberlândia", "Comercial Serra Azul S.A. - Matriz Uberlândia", "98.765.432/0001-10", 12, 7}}},
    };
    return list;
}

struct AccountDef {
    int code;
    const char* classif;
    const char* descr;
    int tipo;   // 1 synthetic, 2 analytic
    int imob;   // 1 asset account
    int rate4;  // annual rate in ten-thousandths of a percent (100000 = 10 %)
    // Written as TIPOENCARGO: 2 on the five tangible asset accounts, 3 on the software account
    // 1211 and 1 on every other row of the chart.
    int tipoEncargo;
};

// One chart for both companies (same codes and classifications), fixed-width segments.
const std::vector<AccountDef>& Chart() {
    // Both companies get every row, in this order, through WriteMasterData. The six analytic asset
    // accounts are the only rows with a rate, and that rate must not be 0, because NewItem divides
    // by it.
    static const std::vector<AccountDef> list = {
        {1, "1", "ATIVO", 1, 0, 0, 1},
        {11, "1.1", "ATIVO CIRCULANTE", 1, 0, 0, 1},
        {115, "1.1.05", "TRIBUTOS A RECUPERAR", 1, 0, 0, 1},
        {1101, "1.1.05.0001", "PIS a Recuperar", 2, 0, 0, 1},
        {1102, "1.1.05.0002", "COFINS a Recuperar", 2, 0, 0, 1},
        {119, "1.1.09", "CONTAS ENTRE FILIAIS", 1, 0, 0, 1},
        {1191, "1.1.09.0001", "Conta Corrente entre Filiais", 2, 0, 0, 1},
        {12, "1.2", "ATIVO NÃO CIRCULANTE", 1, 0, 0, 1},
        {123, "1.2.03", "IMOBILIZADO", 1, 1, 0, 1},
        {1201, "1.2.03.0001", "Máquinas e Equipamentos", 2, 1, 100000, 2},
        {1202, "1.2.03.0002", "Móveis e Utensílios", 2, 1, 100000, 2},
        {1203, "1.2.03.0003", "Veículos", 2, 1, 200000, 2},
        {1204, "1.2.03.0004", "Equipamentos de Informática", 2, 1, 200000, 2},
        {1205, "1.2.03.0005", "Edificações", 2, 1, 40000, 2},
        {124, "1.2.04", "INTANGÍVEL", 1, 1, 0, 1},
        {1211, "1.2.04.0001", "Softwares e Licenças de Uso", 2, 1, 200000, 3},
        {125, "1.2.05", "(-) DEPRECIAÇÃO E AMORTIZAÇÃO ACUMULADAS", 1, 0, 0, 1},
        {1221, "1.2.05.0001", "(-) Depr. Acum. Máquinas e Equipamentos", 2, 0, 0, 1},
        {1222, "1.2.05.0002", "(-) Depr. Acum. Móveis e Utensílios", 2, 0, 0, 1},
        {1223, "1.2.05.0003", "(-) Depr. Acum. Veículos", 2, 0, 0, 1},
        {1224, "1.2.05.0004", "(-) Depr. Acum. Equipamentos de Informática", 2, 0, 0, 1},
        {1225, "1.2.05.0005", "(-) Depr. Acum. Edificações", 2, 0, 0, 1},
        {1231, "1.2.05.0006", "(-) Amort. Acum. Softwares e Licenças", 2, 0, 0, 1},
        {2, "2", "PASSIVO", 1, 0, 0, 1},
        {21, "2.1", "PASSIVO CIRCULANTE", 1, 0, 0, 1},
        {214, "2.1.04", "OBRIGAÇÕES TRIBUTÁRIAS", 1, 0, 0, 1},
        {2101, "2.1.04.0001", "PIS a Recolher", 2, 0, 0, 1},
        {2102, "2.1.04.0002", "COFINS a Recolher", 2, 0, 0, 1},
        {3, "3", "RESULTADO", 1, 0, 0, 1},
        {31, "3.1", "DESPESAS OPERACIONAIS", 1, 0, 0, 1},
        {311, "3.1.01", "DEPRECIAÇÕES E AMORTIZAÇÕES", 1, 0, 0, 1},
        {3101, "3.1.01.0001", "Despesa de Depreciação", 2, 0, 0, 1},
        {3102, "3.1.01.0002", "Despesa de Amortização", 2, 0, 0, 1},
        {32, "3.2", "OUTRAS RECEITAS E DESPESAS", 1, 0, 0, 1},
        {321, "3.2.01", "RESULTADO NA BAIXA DE ATIVOS", 1, 0, 0, 1},
        {3201, "3.2.01.0001", "Custo dos Bens Vendidos", 2, 0, 0, 1},
        {3202, "3.2.01.0002", "Perdas com Bens do Imobilizado", 2, 0, 0, 1},
        {3203, "3.2.01.0003", "Receita na Venda de Imobilizado", 2, 0, 0, 1},
        {3204, "3.2.01.0004", "Reavaliação de Bens", 2, 0, 0, 1},
    };
    return list;
}

// Linear search over the chart. An unknown account gives 0, which MonthlyCharge turns into a zero
// charge.
int AccountRate4(int conta) {
    for (const auto& a : Chart())
        if (a.code == conta) return a.rate4;
    return 0;
}

// Accumulated-charge and expense accounts that go with each asset account.
int AccumAccount(int conta) {
    // Any account not listed, which among the asset accounts is only the software account 1211,
    // maps to the accumulated amortization account 1231.
    switch (conta) {
    case 1201: return 1221;
    case 1202: return 1222;
    case 1203: return 1223;
    case 1204: return 1224;
    case 1205: return 1225;
    default: return 1231;
    }
}
// Software (1211) is amortized into 3102; every other asset account depreciates into 3101.
int ExpenseAccount(int conta) { return conta == 1211 ? 3102 : 3101; }

// The six analytic asset accounts. WriteAccountingTables writes one set of posting tables per
// account and establishment.
const int kAssetAccounts[] = {1201, 1202, 1203, 1204, 1205, 1211};

// Shared shape of the cost-centre and location trees: tipo 1 for the three top groups, 2 for their
// leaves.
struct TreeDef {
    int code;
    const char* classif;
    const char* descr;
    int tipo;
};

// The leaf codes 11, 12, 13, 21, 22, 23, 31 and 32 are the same in both trees. That is why the
// move and transfer scenarios draw destination cost centres and destination locations from one
// list of those eight codes.
const std::vector<TreeDef>& CostCentres() {
    static const std::vector<TreeDef> list = {
        {1, "01", "ADMINISTRAÇÃO", 1},
        {11, "01.001", "Diretoria", 2},
        {12, "01.002", "Financeiro e Controladoria", 2},
        {13, "01.003", "Recursos Humanos", 2},
        {2, "02", "PRODUÇÃO", 1},
        {21, "02.001", "Usinagem", 2},
        {22, "02.002", "Montagem", 2},
        {23, "02.003", "Manutenção Industrial", 2},
        {3, "03", "COMERCIAL", 1},
        {31, "03.001", "Vendas", 2},
        {32, "03.002", "Logística e Expedição", 2},
    };
    return list;
}

const std::vector<TreeDef>& Locations() {
    static const std::vector<TreeDef> list = {
        {1, "01", "SEDE ADMINISTRATIVA", 1},
        {11, "01.001", "Recepção e Térreo", 2},
        {12, "01.002", "Escritórios - 1º Andar", 2},
        {13, "01.003", "Sala de Servidores", 2},
        {2, "02", "PARQUE FABRIL", 1},
        {21, "02.001", "Galpão de Usinagem", 2},
        {22, "02.002", "Galpão de Montagem", 2},
        {23, "02.003", "Almoxarifado Central", 2},
        {3, "03", "ÁREAS EXTERNAS", 1},
        {31, "03.001", "Pátio de Veículos", 2},
        {32, "03.002", "Depósito Regional", 2},
    };
    return list;
}

// What kinds of asset exist, per asset account: descriptions, value range, quantity, where they sit.
struct Template {
    const char* descr;
    int conta;
    // Group code 1 to 6 of PATGRUPO, in the same order as the asset accounts. ItemDetails chooses
    // the detail rows by it.
    int grupo;
    // Unit price range in cents. The drawn unit price is multiplied by the drawn quantity, so ten
    // desks at up to 250000 each can reach 2500000.
    std::int64_t minCents, maxCents;
    // At least 1. The partial-sale scenario needs a template whose maxQty allows two units or
    // more.
    int maxQty;
    // Candidate cost centres and locations. Neither list may be empty, because Rng::Pick and
    // front() read from them.
    std::vector<int> cc, lf;
};

// Showcases and scenario branches hold pointers and indexes into this vector (T[0], T[8], T[16]
// and others). Reordering or inserting entries changes which asset those code paths build.
const std::vector<Template>& Templates() {
    static const std::vector<Template> list = {
        {"Torno mecânico universal", 1201, 1, 4500000, 18000000, 1, {21, 23}, {21}},
        {"Fresadora ferramenteira", 1201, 1, 6000000, 15000000, 1, {21}, {21}},
        {"Prensa excêntrica 60 t", 1201, 1, 8000000, 22000000, 1, {22}, {22}},
        {"Compressor de ar parafuso 40 HP", 1201, 1, 3500000, 9000000, 1, {23}, {21, 22}},
        {"Centro de usinagem vertical", 1201, 1, 25000000, 60000000, 1, {21}, {21}},
        {"Máquina de solda MIG", 1201, 1, 900000, 2500000, 4, {22}, {22}},
        {"Empilhadeira elétrica 2,5 t", 1201, 1, 9000000, 16000000, 1, {32}, {23}},
        {"Mesa de escritório em L", 1202, 2, 90000, 250000, 10, {11, 12, 13, 31}, {11, 12}},
        {"Cadeira ergonômica giratória", 1202, 2, 60000, 180000, 20, {11, 12, 13, 31}, {12}},
        {"Armário de aço com 2 portas", 1202, 2, 70000, 160000, 8, {12, 13, 23}, {12, 23}},
        {"Estante porta-paletes", 1202, 2, 150000, 600000, 12, {32}, {23, 32}},
        {"Mesa de reunião para 10 lugares", 1202, 2, 300000, 900000, 1, {11}, {12}},
        {"Caminhão baú 3/4", 1203, 3, 18000000, 32000000, 1, {32}, {31}},
        {"Automóvel sedã", 1203, 3, 9000000, 16000000, 1, {11, 31}, {31}},
        {"Furgão utilitário", 1203, 3, 12000000, 20000000, 1, {32}, {31}},
        {"Motocicleta 160 cc", 1203, 3, 1300000, 2200000, 2, {31}, {31}},
        {"Notebook 14 polegadas", 1204, 4, 350000, 900000, 15, {11, 12, 13, 31}, {12}},
        {"Servidor de rack", 1204, 4, 2500000, 7000000, 2, {12}, {13}},
        {"Impressora multifuncional laser", 1204, 4, 250000, 800000, 4, {12, 13}, {11, 12}},
        {"Switch gerenciável 48 portas", 1204, 4, 400000, 1200000, 3, {12}, {13}},
        {"Computador de mesa", 1204, 4, 300000, 650000, 20, {12, 13, 31}, {11, 12}},
        {"Galpão industrial pré-moldado", 1205, 5, 120000000, 350000000, 1, {21, 22}, {21, 22}},
        {"Reforma do prédio administrativo", 1205, 5, 20000000, 60000000, 1, {11}, {11, 12}},
        {"Subestação elétrica 500 kVA", 1205, 5, 30000000, 70000000, 1, {23}, {21}},
        {"Licença de sistema de gestão (ERP)", 1211, 6, 5000000, 25000000, 1, {12}, {13}},
        {"Licença de software de projeto (CAD)", 1211, 6, 1500000, 4500000, 5, {21, 22}, {13}},
        {"Sistema de folha de pagamento", 1211, 6, 800000, 2000000, 1, {13}, {13}},
    };
    return list;
}

// Ten names, drawn with Int(0, 9) or picked by item code modulo 10. The old-asset scenario draws
// only entries 6 and 7.
const char* const kBrands[] = {"Metalpar", "Ferrabraz", "Tecnomaq",  "Vulcano",  "Usimec",
                               "Planalto", "Infobras",  "Tecnobyte", "Montesul", "Aurora"};

struct HistDef {
    int code;
    const char* text;
};
// WriteAccountingTables refers to these histories by code. Its complement texts pair with the
// [DICTEXTO] placeholders: histories 3 and 5 have two placeholders and get complements of two
// parts separated by |.
const std::vector<HistDef>& Histories() {
    static const std::vector<HistDef> list = {
        {1, "Depreciação referente a [DICTEXTO]"},
        {2, "Amortização referente a [DICTEXTO]"},
        {3, "Baixa por venda do bem [DICTEXTO] conforme nota fiscal [DICTEXTO]"},
        {4, "Baixa por perda do bem [DICTEXTO]"},
        {5, "Transferência da filial [DICTEXTO] para a filial [DICTEXTO]"},
        {6, "Crédito de PIS sobre bens do ativo imobilizado - [DICTEXTO]"},
        {7, "Crédito de COFINS sobre bens do ativo imobilizado - [DICTEXTO]"},
        {8, "Reavaliação de bens conforme laudo [DICTEXTO]"},
        {9, "Baixa de encargos acumulados do bem [DICTEXTO]"},
        {10, "Aquisição de bens do ativo imobilizado"},
    };
    return list;
}

struct PersonDef {
    int code;
    const char* nome;
    const char* cnpj;
};
// Codes below 101 are sellers, and SupplierFor returns six of them. 101 to 103 are the buyers
// drawn for sales, and 901 and 902 are the companies themselves, matching CompanyDef::selfPerson.
const std::vector<PersonDef>& Persons() {
    static const std::vector<PersonDef> list = {
        {1, "Tecnomaq Máquinas Industriais Ltda.", "11.222.333/0001-44"},
        {2, "Ferrabraz Comércio de Ferramentas Ltda.", "22.333.444/0001-55"},
        {3, "Móveis Ipê Indústria e Comércio Ltda.", "33.444.555/0001-66"},
        {4, "Montesul Veículos e Peças S.A.", "44.555.666/0001-77"},
        {5, "Infobras Soluções em Informática Ltda.", "55.666.777/0001-88"},
        {6, "Construtora Alvorada Ltda.", "66.777.888/0001-99"},
        {7, "Sistemas Aurora Desenvolvimento de Software Ltda.", "77.888.999/0001-00"},
        {8, "Eletrotécnica Planalto Ltda.", "88.999.000/0001-11"},
        {101, "Sucatas Reunidas Comércio de Metais Ltda.", "10.101.010/0001-01"},
        {102, "José Aparecido da Silva Transportes ME", "20.202.020/0001-02"},
        {103, "Revenda Triângulo Seminovos Ltda.", "30.303.030/0001-03"},
        {901, "Metalúrgica Horizonte Ltda.", "12.345.678/0001-90"},
        {902, "Comercial Serra Azul S.A.", "98.765.432/0001-10"},
    };
    return list;
}
// Supplier of a template's kind of asset.
int SupplierFor(int conta) {
    // The default branch covers the software account 1211 and any account not listed.
    switch (conta) {
    case 1201: return 1;
    case 1202: return 3;
    case 1203: return 4;
    case 1204: return 5;
    case 1205: return 6;
    default: return 7;
    }
}

// ---------------------------------------------------------------- arithmetic

// Rounds num / den to the nearest integer, halves away from zero (den > 0).
std::int64_t DivRound(std::int64_t num, std::int64_t den) {
    // Doubling the numerator and adding den before dividing by 2·den rounds a half away from zero:
    // 7/2 gives (14 + 2) / 4 = 4, and −7/2 gives −4. 2·num must still fit in 64 bits.
    return num >= 0 ? (2 * num + den) / (2 * den) : -((-2 * num + den) / (2 * den));
}
// Monthly charge of a value at an annual rate: round(value * rate / 1200, 2).
std::int64_t MonthlyCharge(std::int64_t cents, std::int64_t rate4) { return DivRound(cents * rate4, 12000000); }
// Percentage of an amount with the rate in ten-thousandths of a percent, rounded to cents.
std::int64_t Percent(std::int64_t cents, std::int64_t rate4) { return DivRound(cents * rate4, 1000000); }

// ---------------------------------------------------------------- pseudo-random numbers

// SplitMix64: tiny, fast and identical on every platform (the standard distributions are not).
class Rng {
public:
    // The seed is scrambled once here. Every random row of the demo follows from Options::seed and
    // the order of the draws, so adding, removing or reordering a single draw anywhere changes
    // every later random row.
    explicit Rng(std::uint64_t seed) : s_(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {}
    // Each call advances the state by a fixed constant and mixes it with xor-shifts and
    // multiplications. Unsigned arithmetic wraps by definition in C++, which keeps the sequence
    // identical across compilers.
    std::uint64_t Next() {
        std::uint64_t z = (s_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Uniform integer in [lo, hi].
    std::int64_t Range(std::int64_t lo, std::int64_t hi) {
        // Reduces the 64-bit output modulo the width of the range, so hi must not be below lo.
        // Both ends are reachable: Range(1, 100) returns 1 to 100.
        return lo + static_cast<std::int64_t>(Next() % static_cast<std::uint64_t>(hi - lo + 1));
    }
    int Int(int lo, int hi) { return static_cast<int>(Range(lo, hi)); }
    // Chance(40) is true when the draw from 1 to 100 is at most 40, about two times in five.
    bool Chance(int percent) { return Int(1, 100) <= percent; }
    template <class T>
    const T& Pick(const std::vector<T>& v) {
        // The vector must not be empty. The returned reference is only good while the vector
        // lives, so picks from a temporary list are copied straight into an int.
        return v[static_cast<std::size_t>(Int(0, static_cast<int>(v.size()) - 1))];
    }

private:
    // The entire generator state. Copying an Rng snapshots it, which is how the showcases give
    // their draws back.
    std::uint64_t s_;
};

// "1234,50": the decimal-comma text of a numeric detail value.
std::string CommaDecimal(std::int64_t cents) {
    // FormatFixed with two decimals leaves the separator three characters from the end, and that
    // character becomes a comma: 150000 cents gives "1500,00".
    std::string s = FormatFixed(cents, 2);
    s[s.size() - 3] = ',';
    return s;
}

// Left-pads with zeros up to width and never truncates: Pad(42, 6) gives "000042", while
// Pad(1234567, 6) stays "1234567".
std::string Pad(std::int64_t v, int width) {
    std::string s = std::to_string(v);
    if (static_cast<int>(s.size()) < width) s.insert(0, static_cast<std::size_t>(width) - s.size(), '0');
    return s;
}

// ---------------------------------------------------------------- the generator

struct Split {
    // A cost-centre or location code and its weight. WriteSplit divides each charge in proportion
    // to these weights, so only their ratios matter.
    int code;
    std::int64_t share;
};

// One accounting record of the asset-object model while it is being built.
struct Rec {
    // Record code, counted per company by ctbCode_.
    int ctb = 0;
    int estab = 0;
    int obj = 0;
    int conta = 0;
    // Every builder of a Rec sets it equal to obj.
    int item = 0;
    // 0 for the main record, k for the k-th addition.
    int adicao = 0;
    // 0 is written as null, as for the records of a merged asset.
    int nf = 0;
    int date = 0;
    int qty = 1;
    std::int64_t value = 0;
    // Accumulated charges the record starts with: the opening months, a transfer origin's total or
    // the sum of merged origins. ObjCharges returns the later totals and never stores them here,
    // so the record row shows this starting value.
    std::int64_t acum = 0;
    std::int64_t pct4 = 0;
    // Code of the record this one came from by transfer; 0 writes null.
    int ori = 0;
    // 0 for a purchase, 1 for a record created by a transfer, 2 for a merged asset.
    int tipoEntrada = 0;
    // Credit base. Only SetCreditWindow's rules 2 to 6 set it, and always to the full value.
    std::int64_t daconBase = 0;
    // −1 means no credit window and writes null.
    int credIni = -1, credFim = -1;
    bool baixado = false;
    // The single cost centre and location the record is allocated to when its allocation is not
    // split.
    int cc = 0, lf = 0;
};

// What a unit of the asset-object model does after its purchase.
enum class ObjEvent { None, Sale, Loss, Partial, Transfer, CcMove, LfMove };

// Input of ObjectUnit for one asset, filled by RandomObjSpec and RandomObjectUnit or by hand in
// ShowcaseCompany1.
struct ObjSpec {
    int estab = 1;
    const Template* tmpl = nullptr;
    std::string descr;
    // Written as the plate number. An empty text and a null tag print differently.
    std::string tag;
    // When true, the tag is written as null whatever its text.
    bool tagNull = false;
    int date = 0;
    std::int64_t value = 0;
    int qty = 1;
    std::int64_t pct4 = 0;  // 0: the account's rate
    int cc = 0, lf = 0;
    int dacon = 1;                                        // 1 none; 2..6 credit rules
    std::vector<std::pair<int, std::int64_t>> additions;  // date, value
    ObjEvent event = ObjEvent::None;
    int eventDate = 0;
    // 0 keeps the origin's establishment or account.
    int destEstab = 0, destConta = 0;
    int destCode = 0;  // cost centre or location of a move
    // When true, only half the units move, rounded down and at least one.
    bool partialMove = false;
    // Must be between 1 and qty − 1.
    int soldQty = 0;  // partial write-off
};

// What a unit of the asset-item model does after its purchase.
enum class ItemEvent { None, Loss, Sale, Return, Transfer };

// Input of ItemUnit for one item, filled by RandomItemSpec and RandomItemUnit or by the showcases.
struct ItemSpec {
    int estab = 1;
    const Template* tmpl = nullptr;
    std::string descr;
    int date = 0;
    std::int64_t value = 0;
    int qty = 1;
    int cc = 0, lf = 0;
    int dacon = 0;                  // 0 no configuration; 1 excluded; 2..9 rules
    std::int64_t corpFactor = 90;   // corporate basis as a percentage of the value
    std::int64_t fairFactor = 110;  // fair-value basis as a percentage of the value
    int corpType = 2;               // 2, 3, 5 useful life; 4 units of production
    bool withAddition = false;
    std::int64_t additionValue = 0;
    int additionDate = 0;
    ItemEvent event = ItemEvent::None;
    int eventDate = 0;
    // Each field left at 0 keeps the origin allocation's value.
    int destEstab = 0, destConta = 0, destCc = 0, destLf = 0;
    // Used only for a Sale, as the value of the sale document.
    std::int64_t saleValue = 0;
};

// Holds the sink, the random state and the code counters. objCode_, ctbCode_ and numeroBem_
// restart for each company; every other counter keeps running across both companies.
class Generator {
public:
    // opt is copied, and the Rng starts from opt.seed.
    Generator(Sink& sink, const Options& opt) : sink_(sink), opt_(opt), rng_(opt.seed) {}

    // The order of the calls decides every code. Master data comes first. Then, for each company:
    // company 1's showcase, the random units of each establishment, company 1's write-off and
    // movement showcases, and each company's credit showcase. Last come two item showcases of
    // company 1 that continue its numbering.
    void Run() {
        DeclareTables();
        WriteMasterData();
        for (const auto& c : Companies()) {
            company_ = &c;
            // Asset-object codes, record codes and item numbers restart for each company. Item
            // codes, allocation codes, documents, charge rows and write-off codes keep counting.
            objCode_ = 0;
            ctbCode_ = 0;
            numeroBem_ = 0;
            // Written before any random unit, so company 1's showcase assets and items take the
            // first codes, and their figures can be checked by hand.
            if (c.code == 1) ShowcaseCompany1();
            for (const auto& e : c.estabs) {
                // Matriz BH has 22 object units per scale step, so scale 2 gives 44 units, the
                // first 10 of them the fixed kinds.
                const long units = static_cast<long>(e.objectUnits) * opt_.scale;
                // The first units of every establishment go through each scenario once, so that even the
                // smallest demo shows all of them; the rest are drawn at random.
                static const int objectKinds[] = {3, 10, 25, 30, 35, 45, 55, 59, 62, 26};
                // Item kinds: 3 merge, 10 addition, 20, 21 and 22 three consecutive write-off
                // turns (loss, sale and return in some order), 35, 36 and 37 three consecutive
                // transfer turns (establishment, cost centre, location).
                static const int itemKinds[] = {3, 10, 20, 35, 36, 37, 21, 22};
                // Object kinds map to RandomObjectUnit's ranges: 3 merge, 10 additions, 25 and 26
                // write-offs, 30 partial sale, 35 transfer, 45 cost-centre move, 55 location move,
                // 59 small item, 62 old-asset transfer. Fewer than ten units run only the first
                // kinds: Filial Betim has 7 at scale 1.
                for (long u = 0; u < units; ++u) RandomObjectUnit(e.code, u < 10 ? objectKinds[u] : rng_.Int(1, 100));
                const long items = static_cast<long>(e.itemUnits) * opt_.scale;
                for (long u = 0; u < items; ++u) RandomItemUnit(e.code, u < 8 ? itemKinds[u] : rng_.Int(1, 100));
            }
            // Written after every random unit of company 1, so these records take codes above the
            // random ones and no random code moves.
            if (c.code == 1) ShowcaseAssetObjectWriteOffs();
            if (c.code == 1) ShowcaseAssetObjectMovements();
            // Runs for both companies. It restores the random state afterwards, so only codes
            // advance past it.
            ShowcaseCredits();
            // Saved so the item showcases written after company 2 can continue company 1's item
            // numbering.
            if (c.code == 1) numeroBemEmpresa1_ = numeroBem_;
        }
        // Both remaining showcases switch company_ back to company 1 themselves; Run leaves it
        // pointing at company 2.
        ShowcaseItemWrittenOffInTwoBranches();
        ShowcaseItemMovements();
    }

private:
    // ------------------------------------------------------------ table handles
    int tEmpresa_, tEstab_, tCfgEmpresa_, tPlano_, tCentro_, tLocal_, tHist_, tTabCtbPat_, tPatTabCtb_, tPatTabLcto_,
        tObj_, tCtb_, tObjCc_, tObjLf_, tEncCtb_, tEncCc_, tEncLf_, tObjBaixa_, tObjGrupo_, tGrupo_, tGrupoDet_, tBem_,
        tBemDet_, tBemCc_, tTransf_, tBaixaBem_, tAglut_, tCfgBem_, tEncBem_, tCfgDacon_, tCredDacon_, tPessoa_,
        tModelo_, tDoc_, tBemDoc_, tValAd_, tDocValAd_;

    // Every table must be declared here before W writes to it. W takes the handle Sink::Table
    // returns, and each row's values must follow the column order given here.
    void DeclareTables() {
        tEmpresa_ = sink_.Table("EMPRESA", {"CODIGOEMPRESA", "NOMEEMPRESA", "INSCRFEDERAL"});
        tEstab_ = sink_.Table("ESTAB", {"CODIGOEMPRESA", "CODIGOESTAB", "APELIDOESTAB", "NOMEESTAB", "INSCRFEDERAL"});
        tCfgEmpresa_ = sink_.Table("CFGEMPRESAPAT", {"CODIGOEMPRESA", "DATAINICIALEXERC"});
        tPlano_ = sink_.Table("PLANOESPEC", {"CODIGOEMPRESA", "CONTACTB", "CLASSIFCONTA", "DESCRCONTA", "TIPOCONTA",
                                             "CONTAIMOB", "TAXAENCARGO", "TIPOENCARGO"});
        tCentro_ = sink_.Table("CENTROCUSTO", {"CODIGOEMPRESA", "CODIGOCENTROCUSTO", "CLASSIFCENTROCUSTO",
                                               "DESCRCENTROCUSTO", "TIPOCENTROCUSTO"});
        tLocal_ = sink_.Table("LOCALFISICO", {"CODIGOEMPRESA", "CODIGOLOCALFISICO", "CLASSIFLOCALFISICO",
                                              "DESCRLOCALFISICO", "TIPOLOCALFISICO"});
        tHist_ = sink_.Table("HISTORICOCTB", {"CODIGOHISTCTB", "DESCRHISTCTB"});
        // TABELACTBPAT has the key plus twelve event groups of three columns each (account,
        // history, complement): six charge and write-off events, two transfer events and four
        // PIS/COFINS events. That is 39 columns, matching the 39 values each row in
        // WriteAccountingTables carries.
        std::vector<std::string> tabCols = {"CODIGOEMPRESA", "CODIGOESTAB", "CONTACTB"};
        for (const char* ev : {"DEBENC", "CREDENC", "REAVCUSTO", "VENDACUSTO", "PERDACUSTO", "BAIXAENC"}) {
            tabCols.push_back(std::string("CONTACTB") + ev);
            tabCols.push_back(std::string("CODIGOHISTCTB") + ev);
            tabCols.push_back(std::string("COMPLHISTCTB") + ev);
        }
        tabCols.insert(tabCols.end(),
                       {"CONTACTBTRANSFENCFILIAIS", "CODIGOHISTCTBTRANSFENC", "COMPLHISTCTBTRANSFENC",
                        "CONTACTBTRANSFCUSTOFILIAIS", "CODIGOHISTCTBTRANSFCUSTO", "COMPLHISTCTBTRANSFCUSTO"});
        for (const char* ev : {"DEBITOPIS", "CREDITOPIS", "DEBITOCOFINS", "CREDITOCOFINS"}) {
            tabCols.push_back(std::string("CONTACTB") + ev);
            tabCols.push_back(std::string("CODIGOHISTCTB") + ev);
            tabCols.push_back(std::string("COMPLHISTCTB") + ev);
        }
        tTabCtbPat_ = sink_.Table("TABELACTBPAT", tabCols);
        tPatTabCtb_ = sink_.Table("PATTABELACTB", {"CODIGOEMPRESA", "CONTACTB", "DESCRISAO"});
        tPatTabLcto_ = sink_.Table("PATTABELACTBLCTO",
                                   {"CODIGOEMPRESA", "CONTACTB", "SEQ", "CODIGOESTAB", "TIPOLANCAMENTO", "NATUREZA",
                                    "REGRAVALORLCTOCTB", "CONTACTBLCTO", "CODIGOHISTCTB", "COMPLHISTCTB"});
        // PATRIMONIOOBJ holds one row per asset with the sum of its records' values and credit
        // bases; PATRIMONIOOBJCTB holds one row per record.
        tObj_ = sink_.Table("PATRIMONIOOBJ",
                            {"CODIGOEMPRESA", "CODIGOPATRIMONIOOBJ", "DESCRPATRIMONIO", "NUMEROCHAP", "DATALCTOPAT",
                             "VALORPATRIMONIO", "QUANTIDADE", "DACONBASECALCULO", "DACONCREDITO"});
        tCtb_ =
            sink_.Table("PATRIMONIOOBJCTB",
                        {"CODIGOEMPRESA", "CODIGOPATRIMONIOOBJCTB", "CODIGOESTAB", "CODIGOPATRIMONIOOBJ", "CONTACTB",
                         "NUMEROITEM", "NUMEROADICAO", "NUMERONF", "DATALCTOPAT", "QUANTIDADE", "VALORPATRIMONIO",
                         "VALORENCARGOACUM", "PERCENTENCARGO", "BAIXADO", "CODIGOPATRIMONIOOBJCTBORI", "TIPOENTRADA",
                         "DACONBASECALCULO", "DATAINICIALCRED", "DATAFINALCRED"});
        tObjCc_ = sink_.Table("PATRIMONIOOBJCCUSTO",
                              {"CODIGOEMPRESA", "CODIGOPATRIMONIOOBJCTB", "CODIGOCENTROCUSTO", "CODIGOCENTROCUSTOORIG",
                               "DATALCTOPAT", "QUANTIDADE", "VALORPATRIMONIO"});
        tObjLf_ = sink_.Table("PATRIMONIOOBJLFISICO",
                              {"CODIGOEMPRESA", "CODIGOPATRIMONIOOBJCTB", "CODIGOLOCALFISICO", "CODIGOLOCALFISICOORIG",
                               "DATALCTOPAT", "QUANTIDADE", "VALORPATRIMONIO"});
        tEncCtb_ = sink_.Table("PATRIMONIOENCCTB", {"CODIGOEMPRESA", "CODIGOPATRIMONIOOBJCTB", "CONTACTB",
                                                    "DATAINICIAL", "DATAFINAL", "VALORENCARGO"});
        tEncCc_ = sink_.Table("PATRIMONIOENCCCUSTO", {"CODIGOEMPRESA", "CODIGOPATRIMONIOOBJCTB", "CODIGOCENTROCUSTO",
                                                      "DATAINICIAL", "DATAFINAL", "VALORENCARGO"});
        tEncLf_ = sink_.Table("PATRIMONIOENCLFISICO", {"CODIGOEMPRESA", "CODIGOPATRIMONIOOBJCTB", "CODIGOLOCALFISICO",
                                                       "DATAINICIAL", "DATAFINAL", "VALORENCARGO"});
        tObjBaixa_ =
            sink_.Table("PATRIMONIOOBJBAIXA", {"CODIGOPATRIMONIOOBJBAIXA", "CODIGOEMPRESA", "CODIGOPATRIMONIOOBJCTB",
                                               "DATABAIXA", "VALORBAIXA", "TIPOBAIXA", "QUANTIDADEBAIXA",
                                               "BAIXAPARCIAL", "SUMARIABAIXA", "VALORRESIDUAL"});
        tObjGrupo_ =
            sink_.Table("PATRIMONIOOBJGRUPO", {"CODIGOEMPRESA", "CODIGOPATRIMONIOOBJCTB", "CODIGOPATRIMONIOOBJCTBORI"});
        tGrupo_ = sink_.Table("PATGRUPO", {"CODIGOGRUPO", "DESCRICAO"});
        tGrupoDet_ = sink_.Table("PATGRUPODETALHE", {"CODIGODETALHE", "DESCRICAO", "TIPODETALHE"});
        tBem_ =
            sink_.Table("PATBEM", {"CODIGOBEM", "CODIGOEMPRESA", "NUMEROBEM", "ADICAO", "DESCRISAO", "NUMEROCHAPEIRA",
                                   "DATAAQUISICAO", "QUANTIDADE", "VALOR", "DATAGARANTIA", "CODIGOGRUPO"});
        tBemDet_ = sink_.Table("PATBEMGRUPODETALHE", {"CODIGOBEM", "CODIGODETALHE", "VALOR"});
        tBemCc_ =
            sink_.Table("PATBEMCONTACONTABIL", {"CODIGOBEMCONTACONTABIL", "CODIGOEMPRESA", "CODIGOBEM", "CODIGOESTAB",
                                                "CONTACTB", "CODIGOCENTROCUSTO", "CODIGOLOCALFISICO", "DATAINICIAL",
                                                "DATAFINAL", "VALOR", "CODIGOORIGEM", "QUANTIDADE"});
        tTransf_ = sink_.Table("PATTRANSFBEMCONTACONTABIL", {"CODIGOBEMCONTACONTABIL", "DATATRANSF"});
        tBaixaBem_ = sink_.Table("PATBAIXABEMCONTACONTABIL", {"CODIGOBEMCONTACONTABIL", "TIPOBAIXA", "DATABAIXA",
                                                              "CODIGOCONTROLEBAIXA", "QUANTIDADE", "SUMARIABAIXA"});
        tAglut_ = sink_.Table("PATBEMAGLUTINACAO",
                              {"CODIGOBEM", "CODIGOBEMAGLUTINADO", "DATAAGLUTINACAO", "QUANTIDADE", "VALOR"});
        tCfgBem_ = sink_.Table("PATCFGBEM",
                               {"CODIGOCFGBEM", "CODIGOBEM", "TIPODEPRECIACAO", "TIPOCONFIGURACAO", "VALORSOCIETARIO",
                                "VIDAUTIL", "PERCENTUALENCARGO", "PRODUCAOMENSALUNIDADES", "UNIDADEMEDIDA"});
        tEncBem_ = sink_.Table("PATENCCONTACONTABIL", {"CODIGOENCCONTACONTABIL", "CODIGOBEM", "CODIGOESTAB", "CONTACTB",
                                                       "TIPODEPRECIACAO", "TIPOCONFIGURACAO", "TIPOENCARGO",
                                                       "DATAINICIAL", "DATAFINAL", "VALOR", "CODIGOBEMCONTACONTABIL"});
        tCfgDacon_ = sink_.Table(
            "PATCFGDACON", {"CODIGOBEM", "TIPODACONCREDITO", "DATAINICIAL", "DATAFINAL", "BASECALCULO", "PRAZOMESES"});
        tCredDacon_ = sink_.Table("PATCREDITODACON",
                                  {"CODIGOBEM", "PERIODO", "PARCELA", "QUOTAMENSAL", "VALORPIS", "VALORCOFINS",
                                   "CDSITUATRIBUTPIS", "CDSITUATRIBUTCOFINS", "ALIQUOTAPIS", "ALIQUOTACOFINS"});
        tPessoa_ = sink_.Table("PESSOA", {"CODIGOPESSOA", "NOMEPESSOA", "INSCRFEDERAL"});
        tModelo_ = sink_.Table("MODELODOCUMENTOSPED", {"CODIGOMODELO", "DESCRICAO"});
        tDoc_ = sink_.Table("LCTODOCUMENTOFISCAL", {"CODIGODOCUMENTOFISCAL", "CODIGOPESSOA", "NUMERONF", "ESPECIENF",
                                                    "SERIENF", "SUBSERIENF", "DATALCTO", "CDMODELO", "VALORCONTABIL"});
        tBemDoc_ = sink_.Table("PATBEMDOCUMENTOFISCAL", {"CODIGOBEM", "CODIGODOCUMENTOFISCAL", "TIPODOCUMENTO"});
        tValAd_ = sink_.Table("VALORADICIONAL", {"CODIGOVALORADICIONAL", "DESCRICAO"});
        tDocValAd_ = sink_.Table("DOCUMENTOVALORADICIONAL", {"CODIGODOCUMENTOFISCAL", "CODIGOVALORADICIONAL", "VALOR"});
    }

    // Passes the values in column order. Val() in a slot writes a null.
    void W(int table, std::initializer_list<Val> values) { sink_.Row(table, values.begin(), values.size()); }

    // ------------------------------------------------------------ master data

    void WriteMasterData() {
        // Per company: the company, its fiscal-year start, its establishments, the full chart,
        // both trees and the posting tables. After the loop come the shared histories, persons,
        // document models, additional-value kinds, groups and detail kinds, which are written
        // once.
        for (const auto& c : Companies()) {
            W(tEmpresa_, {c.code, c.nome, c.cnpj});
            // The fiscal year in force is the calendar year 2024.
            W(tCfgEmpresa_, {c.code, Val::Date(DaysFromCivil(kLastYear, 1, 1))});
            for (const auto& e : c.estabs) W(tEstab_, {c.code, e.code, e.apelido, e.nome, e.cnpj});
            for (const auto& a : Chart())
                W(tPlano_, {c.code, a.code, a.classif, a.descr, a.tipo, a.imob, Val::Rate(a.rate4), a.tipoEncargo});
            for (const auto& t : CostCentres()) W(tCentro_, {c.code, t.code, t.classif, t.descr, t.tipo});
            for (const auto& t : Locations()) W(tLocal_, {c.code, t.code, t.classif, t.descr, t.tipo});
            WriteAccountingTables(c);
        }
        for (const auto& h : Histories()) W(tHist_, {h.code, h.text});
        for (const auto& p : Persons()) W(tPessoa_, {p.code, p.nome, p.cnpj});
        W(tModelo_, {"01", "Nota Fiscal modelo 1/1A"});
        W(tModelo_, {"04", "Nota Fiscal de Produtor"});
        W(tModelo_, {"55", "Nota Fiscal Eletrônica (NF-e)"});
        W(tValAd_, {1, "Frete"});
        W(tValAd_, {2, "Seguro"});
        W(tValAd_, {3, "IPI"});
        W(tValAd_, {4, "Outras despesas acessórias"});
        static const char* const groups[] = {
            "Máquinas e Equipamentos Industriais", "Móveis e Utensílios",        "Veículos",
            "Equipamentos de Informática",         "Edificações e Benfeitorias", "Softwares e Licenças"};
        // Group codes 1 to 6 match Template::grupo.
        for (int g = 0; g < 6; ++g) W(tGrupo_, {g + 1, groups[g]});
        // Detail codes 1 to 9 are the codes ItemDetails writes. The DICVALOR kinds receive
        // comma-decimal text from CommaDecimal.
        W(tGrupoDet_, {1, "Marca", "DICTEXTO"});
        W(tGrupoDet_, {2, "Modelo", "DICTEXTO"});
        W(tGrupoDet_, {3, "Número de Série", "DICTEXTO"});
        W(tGrupoDet_, {4, "Potência (kW)", "DICVALOR"});
        W(tGrupoDet_, {5, "Material", "DICTEXTO"});
        W(tGrupoDet_, {6, "Placa", "DICTEXTO"});
        W(tGrupoDet_, {7, "Peso (kg)", "DICVALOR"});
        W(tGrupoDet_, {8, "Área Construída (m²)", "DICVALOR"});
        W(tGrupoDet_, {9, "Versão", "DICTEXTO"});
    }

    // For each asset account: one TABELACTBPAT row per establishment, then one PATTABELACTB header
    // and eight PATTABELACTBLCTO lines numbered 1 to 8.
    void WriteAccountingTables(const CompanyDef& c) {
        for (int conta : kAssetAccounts) {
            const int acum = AccumAccount(conta), desp = ExpenseAccount(conta);
            // History 2 (amortization) for software, 1 (depreciation) for the rest.
            const int histEnc = conta == 1211 ? 2 : 1;
            for (const auto& e : c.estabs) {
                // The twelve events; the revaluation event of software is left empty on purpose.
                const bool soft = conta == 1211;
                // Values follow the 39 columns built in DeclareTables: the key, then for each
                // event the account, history and complement. The empty revaluation group of
                // software writes three nulls.
                W(tTabCtbPat_, {c.code,
                                e.code,
                                conta,
                                desp,
                                histEnc,
                                "competência do mês",
                                acum,
                                histEnc,
                                "competência do mês",
                                soft ? Val() : Val(3204),
                                soft ? Val() : Val(8),
                                soft ? Val() : Val("número do laudo"),
                                3201,
                                3,
                                "bem|nota fiscal",
                                3202,
                                4,
                                "bem",
                                acum,
                                9,
                                "bem",
                                1191,
                                5,
                                "origem|destino",
                                1191,
                                5,
                                "origem|destino",
                                1101,
                                6,
                                "competência",
                                2101,
                                6,
                                "competência",
                                1102,
                                7,
                                "competência",
                                2102,
                                7,
                                "competência"});
            }
            std::string descr = "Tabela contábil - ";
            for (const auto& a : Chart())
                if (a.code == conta) descr += a.descr;
            W(tPatTabCtb_, {c.code, conta, descr});
            // Sequences 5 and 6 go to the second establishment, or to the first when the company
            // has only one, as company 2 does.
            const int e1 = c.estabs.front().code, e2 = c.estabs.size() > 1 ? c.estabs[1].code : e1;
            const int histPis = 6;
            W(tPatTabLcto_,
              {c.code, conta, 1, e1, "LF", 1, "VALOR DO ENCARGO FISCAL", desp, histEnc, "competência do mês"});
            W(tPatTabLcto_,
              {c.code, conta, 2, e1, "LF", 2, "VALOR DO ENCARGO FISCAL", acum, histEnc, "competência do mês"});
            W(tPatTabLcto_,
              {c.code, conta, 3, e1, "LS", 1, "VALOR DO ENCARGO SOCIETÁRIO", desp, histEnc, "competência do mês"});
            W(tPatTabLcto_,
              {c.code, conta, 4, e1, "LS", 2, "VALOR DO ENCARGO SOCIETÁRIO", acum, histEnc, "competência do mês"});
            W(tPatTabLcto_, {c.code, conta, 5, e2, "LF", 1, "VALOR RESIDUAL NA VENDA", 3201, 3, "bem|nota fiscal"});
            W(tPatTabLcto_,
              {c.code, conta, 6, e2, "LF", 2, "VALOR DE AQUISIÇÃO NA VENDA", conta, 3, "bem|nota fiscal"});
            // Sequences 7 and 8 carry no establishment.
            W(tPatTabLcto_, {c.code, conta, 7, nullptr, "LF", 1, "CRÉDITO DE PIS", 1101, histPis, "competência"});
            // A lower-case kind prints as fiscal too.
            W(tPatTabLcto_, {c.code, conta, 8, nullptr, "lf", 2, "CRÉDITO DE PIS", 2101, histPis, "competência"});
        }
    }

    // ------------------------------------------------------------ asset-object model

    int NewTagNumber() { return ++tagCounter_; }

    // Writes the monthly charges of a record for months [m0, m1] (clipped to the demo period) at the
    // monthly amount q, never beyond the record's value, split over the given cost centres and
    // locations in proportion to their shares. Returns the new accumulated amount.
    std::int64_t ObjCharges(const Rec& r, int m0, int m1, std::int64_t acc, std::int64_t q,
                            const std::vector<Split>& cc, const std::vector<Split>& lf) {
        // Clipping leaves the months before the period to the opening accumulation and stops at
        // December of the last year. An m0 above m1 writes nothing.
        m0 = std::max(m0, kFirstMonth);
        m1 = std::min(m1, kLastMonth);
        const int company = company_->code;
        for (int m = m0; m <= m1; ++m) {
            // The last charge is cut to what remains: a record of 1.000,00 with 900,00 accumulated
            // and a monthly charge of 300,00 gets 100,00, and the following month breaks the loop.
            const std::int64_t c = std::min(q, r.value - acc);
            if (c <= 0) break;
            acc += c;
            const Val first = Val::Date(FirstDayOfMonth(m)), last = Val::Date(LastDayOfMonth(m));
            // Each month writes one account row, plus cost-centre and location rows that each add
            // up to c.
            W(tEncCtb_, {company, r.ctb, r.conta, first, last, Val::Money(c)});
            WriteSplit(tEncCc_, r.ctb, cc, c, first, last);
            WriteSplit(tEncLf_, r.ctb, lf, c, first, last);
        }
        // r.acum stays as it was. Callers chain the returned total into the next ObjCharges call
        // when the monthly amount or the split changes mid-way.
        return acc;
    }

    // Every part but the last is rounded, and the last takes c minus what was already given, so
    // the rows add up to c exactly. With c = 6667 and two equal shares the parts are 3334 and
    // 3333. With two or more parts, the shares must sum above zero.
    void WriteSplit(int table, int ctb, const std::vector<Split>& parts, std::int64_t c, Val first, Val last) {
        std::int64_t total = 0;
        for (const auto& p : parts) total += p.share;
        std::int64_t given = 0;
        for (std::size_t i = 0; i < parts.size(); ++i) {
            const std::int64_t part = i + 1 == parts.size() ? c - given : DivRound(c * parts[i].share, total);
            given += part;
            W(table, {company_->code, ctb, parts[i].code, first, last, Val::Money(part)});
        }
    }

    // Charges accumulated before the demo period for a record acquired before it.
    static std::int64_t OpeningAccum(int date, std::int64_t value, std::int64_t q) {
        // Counts months from the one after purchase through December 2021. A May 2014 purchase
        // gives 91 months, so 500,00 a month opens at 45.500,00. A purchase in December 2021 or
        // later gives 0, and the cap keeps the result at most the value.
        const int months = kOpeningMonth - MonthOfDay(date);
        if (months <= 0) return 0;
        return std::min<std::int64_t>(value, q * months);
    }

    // Credit window of a record under a credit rule (first day of the first month, last day of the last).
    void SetCreditWindow(Rec& r, int rule) {
        // Rule 1, and anything outside 2 to 6, leaves the record without credit base or window.
        if (rule < 2 || rule > 6) return;
        const int m = MonthOfDay(r.date);
        // Every credit rule takes the whole record value as its base.
        r.daconBase = r.value;
        if (rule == 6) {
            // Over the depreciation months: from the first charge month to the month the value is reached.
            const std::int64_t q = MonthlyCharge(r.value, r.pct4);
            // Months still to charge, rounded up: 12.000,00 at 1.000,00 a month with nothing
            // accumulated gives 12. A zero monthly charge counts as one month. The rule reads
            // r.pct4 and r.acum, so both must be set before the call.
            const std::int64_t n = q > 0 ? (r.value - r.acum + q - 1) / q : 1;
            r.credIni = FirstDayOfMonth(m + 1);
            r.credFim = LastDayOfMonth(m + static_cast<int>(n));
            return;
        }
        // Rule 2 is 12 months, 3 is 24, 4 is 48 and 5 a single month, all counted from the
        // purchase month: a March purchase under rule 2 runs from March to February.
        const int months = rule == 2 ? 12 : rule == 3 ? 24 : rule == 4 ? 48 : 1;
        r.credIni = FirstDayOfMonth(m);
        r.credFim = LastDayOfMonth(m + months - 1);
    }

    // Writes the record's starting acum, not its charges to date. A zero nf or ori and negative
    // credit dates become nulls.
    void WriteRec(const Rec& r) {
        W(tCtb_, {company_->code, r.ctb, r.estab, r.obj, r.conta, r.item, r.adicao, r.nf ? Val(r.nf) : Val(),
                  Val::Date(r.date), r.qty, Val::Money(r.value), Val::Money(r.acum), Val::Rate(r.pct4),
                  r.baixado ? "1" : "0", r.ori ? Val(r.ori) : Val(), r.tipoEntrada, Val::Money(r.daconBase),
                  r.credIni >= 0 ? Val::Date(r.credIni) : Val(), r.credFim >= 0 ? Val::Date(r.credFim) : Val()});
    }

    // One allocation row of a record to a cost centre or location. orig 0 writes null; a nonzero
    // orig names the code the units moved from.
    void WriteAlloc(int table, int ctb, int code, int orig, int date, int qty, std::int64_t value) {
        W(table, {company_->code, ctb, code, orig ? Val(orig) : Val(), Val::Date(date), qty, Val::Money(value)});
    }

    // Codes come from objBaixaCode_, which runs across companies. An empty summary is written as
    // null, and ShowcaseAssetObjectWriteOffs relies on that.
    void WriteObjBaixa(const Rec& r, int date, std::int64_t value, int tipo, int qty, bool partial,
                       const std::string& sumario, std::int64_t residual) {
        W(tObjBaixa_, {++objBaixaCode_, company_->code, r.ctb, Val::Date(date), Val::Money(value), tipo, qty,
                       partial ? "1" : "0", sumario.empty() ? Val() : Val(sumario), Val::Money(residual)});
    }

    // Searches only the current company's establishments; an unknown code gives an empty name.
    std::string ApelidoOf(int estab) const {
        for (const auto& e : company_->estabs)
            if (e.code == estab) return e.apelido;
        return {};
    }

    // One asset with its main record, its additions and what happens to the main record.
    void ObjectUnit(const ObjSpec& s) {
        const int company = company_->code;
        const int conta = s.tmpl->conta;
        // A pct4 of 0 falls back to the account rate. The small-item scenario passes 12000000 so
        // the whole value is charged in one month.
        const std::int64_t pct4 = s.pct4 ? s.pct4 : AccountRate4(conta);
        const int obj = ++objCode_;
        std::vector<Rec> recs;
        Rec main;
        main.ctb = ++ctbCode_;
        main.estab = s.estab;
        main.obj = obj;
        main.conta = conta;
        // Each asset object has one item number, equal to its code.
        main.item = obj;
        // One draw per record for its document number, so the number of additions shifts every
        // later draw.
        main.nf = static_cast<int>(rng_.Range(1000, 999999));
        main.date = s.date;
        main.qty = s.qty;
        main.value = s.value;
        main.pct4 = pct4;
        main.cc = s.cc;
        main.lf = s.lf;
        // The opening charges must be set before SetCreditWindow, because its rule 6 counts the
        // months still to charge from them.
        main.acum = OpeningAccum(s.date, s.value, MonthlyCharge(s.value, pct4));
        SetCreditWindow(main, s.dacon);
        recs.push_back(main);
        for (std::size_t k = 0; k < s.additions.size(); ++k) {
            // An addition starts as a copy of the main record, so it shares establishment,
            // account, rate and allocation. Its own code, date, value, quantity and document then
            // replace the copied ones, and its credit fields are cleared before the rule is
            // applied again.
            Rec a = main;
            a.ctb = ++ctbCode_;
            a.adicao = static_cast<int>(k + 1);
            a.date = s.additions[k].first;
            a.value = s.additions[k].second;
            a.qty = 1;
            a.nf = static_cast<int>(rng_.Range(1000, 999999));
            a.acum = OpeningAccum(a.date, a.value, MonthlyCharge(a.value, pct4));
            a.daconBase = 0;
            a.credIni = a.credFim = -1;
            SetCreditWindow(a, s.dacon);
            recs.push_back(a);
        }
        // The object row carries the sum of all records' values and credit bases, not the main
        // record's alone.
        std::int64_t total = 0, daconTotal = 0;
        for (const auto& r : recs) {
            total += r.value;
            daconTotal += r.daconBase;
        }
        W(tObj_, {company, obj, s.descr, s.tagNull ? Val() : Val(s.tag), Val::Date(s.date), Val::Money(total), s.qty,
                  Val::Money(daconTotal), s.dacon});

        // Additions: bought, allocated where the main record is, charged until the data ends.
        for (std::size_t k = 1; k < recs.size(); ++k) {
            Rec& a = recs[k];
            WriteRec(a);
            WriteAlloc(tObjCc_, a.ctb, a.cc, 0, a.date, a.qty, a.value);
            WriteAlloc(tObjLf_, a.ctb, a.lf, 0, a.date, a.qty, a.value);
            ObjCharges(a, MonthOfDay(a.date) + 1, kLastMonth, a.acum, MonthlyCharge(a.value, pct4), {{a.cc, a.value}},
                       {{a.lf, a.value}});
        }

        Rec& r = recs[0];
        const std::int64_t q = MonthlyCharge(r.value, pct4);
        const int start = MonthOfDay(r.date) + 1;
        // 0 when there is no event date; the None branch never reads it.
        const int ev = s.eventDate ? MonthOfDay(s.eventDate) : 0;
        // Single-part splits: the whole charge goes to the record's one cost centre and one
        // location.
        const std::vector<Split> cc1 = {{r.cc, r.value}}, lf1 = {{r.lf, r.value}};
        switch (s.event) {
        case ObjEvent::None: {
            WriteRec(r);
            WriteAlloc(tObjCc_, r.ctb, r.cc, 0, r.date, r.qty, r.value);
            WriteAlloc(tObjLf_, r.ctb, r.lf, 0, r.date, r.qty, r.value);
            ObjCharges(r, start, kLastMonth, r.acum, q, cc1, lf1);
            break;
        }
        case ObjEvent::Sale:
        case ObjEvent::Loss: {
            // Marked as written off before it is written, so its row already shows the final
            // state.
            r.baixado = true;
            WriteRec(r);
            WriteAlloc(tObjCc_, r.ctb, r.cc, 0, r.date, r.qty, r.value);
            WriteAlloc(tObjLf_, r.ctb, r.lf, 0, r.date, r.qty, r.value);
            // Charges run through the event month. 90.000,00 at 20 % bought in January 2022 and
            // sold in February 2024 gets 25 charges of 1.500,00 from February 2022, 37.500,00 in
            // all, leaving a residual of 52.500,00.
            const std::int64_t acc = ObjCharges(r, start, ev, r.acum, q, cc1, lf1);
            const bool sale = s.event == ObjEvent::Sale;
            // Each write-off spends one more draw on its summary text.
            const std::string text =
                sale ? "Venda conforme nota fiscal " + Pad(rng_.Range(1000, 99999), 6)
                     : "Perda por sinistro - boletim de ocorrência nº " + std::to_string(rng_.Range(10000, 99999));
            // Type 1 for a sale, 2 for a loss. The write-off value is the full value, and the
            // residual is what the charges left.
            WriteObjBaixa(r, s.eventDate, r.value, sale ? 1 : 2, r.qty, false, text, r.value - acc);
            break;
        }
        case ObjEvent::Partial: {
            WriteRec(r);
            WriteAlloc(tObjCc_, r.ctb, r.cc, 0, r.date, r.qty, r.value);
            WriteAlloc(tObjLf_, r.ctb, r.lf, 0, r.date, r.qty, r.value);
            std::int64_t acc = ObjCharges(r, start, ev, r.acum, q, cc1, lf1);
            // Value of the units sold, in proportion to quantity: 400.000 cents over 4 units with
            // 1 sold gives 100.000.
            const std::int64_t vb = DivRound(r.value * s.soldQty, r.qty);
            // The residual passed is the value, less the value sold, less every charge so far.
            WriteObjBaixa(r, s.eventDate, vb, 1, s.soldQty, true,
                          "Venda parcial de " + std::to_string(s.soldQty) + " unidade(s)", r.value - vb - acc);
            // The rest keeps being charged on the remaining value.
            ObjCharges(r, ev + 1, kLastMonth, acc, MonthlyCharge(r.value - vb, pct4), cc1, lf1);
            break;
        }
        case ObjEvent::Transfer: {
            r.baixado = true;
            WriteRec(r);
            WriteAlloc(tObjCc_, r.ctb, r.cc, 0, r.date, r.qty, r.value);
            WriteAlloc(tObjLf_, r.ctb, r.lf, 0, r.date, r.qty, r.value);
            // The origin is charged through the event month, and the new record from the next
            // month at the same monthly amount. Example: 60.000,00 at 500,00 a month, bought May
            // 2014, has 91 opening months plus 20 charges from January 2022 to August 2023,
            // 55.500,00 in all; the new record takes the last nine, up to May 2024.
            const std::int64_t acc = ObjCharges(r, start, ev, r.acum, q, cc1, lf1);
            // The new record copies value, quantity, rate, document number, allocation and credit
            // fields from the origin. Only establishment, account, date, origin, entry kind,
            // accumulated total and written-off flag change.
            Rec n = r;
            n.ctb = ++ctbCode_;
            n.estab = s.destEstab ? s.destEstab : r.estab;
            n.conta = s.destConta ? s.destConta : r.conta;
            n.date = s.eventDate;
            n.ori = r.ctb;
            n.tipoEntrada = 1;
            // Starting from the origin's total means only the remainder is charged. A fully
            // charged origin yields a record that gets no charges at all.
            n.acum = acc;
            n.baixado = false;
            std::string text = "Transferência";
            if (n.estab != r.estab) text += " para a filial " + ApelidoOf(n.estab);
            if (n.conta != r.conta) text += " para a conta " + std::to_string(n.conta);
            // Type 3 write-off of the origin, with the destination named in the summary.
            WriteObjBaixa(r, s.eventDate, r.value, 3, r.qty, false, text, r.value - acc);
            WriteRec(n);
            WriteAlloc(tObjCc_, n.ctb, n.cc, 0, n.date, n.qty, n.value);
            WriteAlloc(tObjLf_, n.ctb, n.lf, 0, n.date, n.qty, n.value);
            // Uses the origin's splits, because a transfer keeps the cost centre and location.
            ObjCharges(n, ev + 1, kLastMonth, n.acum, q, cc1, lf1);
            break;
        }
        case ObjEvent::CcMove:
        case ObjEvent::LfMove: {
            // Same record; a new allocation row names where it came from, the old row stays with what
            // did not move, and the charges follow the move from the next month.
            WriteRec(r);
            const bool ccMove = s.event == ObjEvent::CcMove;
            // A partial move takes half the units rounded down, at least one: 5 units move 2, and
            // 3 units move 1.
            const int movedQty = s.partialMove ? std::max(1, r.qty / 2) : r.qty;
            const std::int64_t movedValue = s.partialMove ? DivRound(r.value * movedQty, r.qty) : r.value;
            const int from = ccMove ? r.cc : r.lf;
            std::vector<Split> after = {{s.destCode, movedValue}};
            // Unmoved value stays under its old code as a second weight, so from the next month
            // the charge is split by value between destination and origin.
            if (movedValue < r.value) after.push_back({from, r.value - movedValue});
            const int moveTable = ccMove ? tObjCc_ : tObjLf_, keepTable = ccMove ? tObjLf_ : tObjCc_;
            // The origin's row keeps the purchase date and what stayed. A whole move writes it
            // with 0 units and 0 value.
            WriteAlloc(moveTable, r.ctb, from, 0, r.date, r.qty - movedQty, r.value - movedValue);
            WriteAlloc(moveTable, r.ctb, s.destCode, from, s.eventDate, movedQty, movedValue);
            // The other dimension does not move and keeps one row for the whole record.
            WriteAlloc(keepTable, r.ctb, ccMove ? r.lf : r.cc, 0, r.date, r.qty, r.value);
            // The old single split applies through the event month, the new one from the following
            // month.
            const std::int64_t acc = ObjCharges(r, start, ev, r.acum, q, cc1, lf1);
            ObjCharges(r, ev + 1, kLastMonth, acc, q, ccMove ? after : cc1, ccMove ? lf1 : after);
            break;
        }
        }
    }

    // Several live assets of one establishment and account merged into a new one on date a.
    void Agglutination(int estab, const std::vector<ObjSpec>& origins, int a, const std::string& descr) {
        const int company = company_->code;
        std::int64_t total = 0, totalAcc = 0;
        std::vector<int> oriCtb;
        // Merge month: origins are charged through it, and the merged asset from the month after.
        const int am = MonthOfDay(a);
        for (const auto& s : origins) {
            const int obj = ++objCode_;
            Rec r;
            r.ctb = ++ctbCode_;
            r.estab = estab;
            r.obj = obj;
            r.conta = s.tmpl->conta;
            r.item = obj;
            r.nf = static_cast<int>(rng_.Range(1000, 999999));
            r.date = s.date;
            r.qty = s.qty;
            r.value = s.value;
            // Origins use the account rate; pct4 on the specs is not read here.
            r.pct4 = AccountRate4(r.conta);
            r.cc = s.cc;
            r.lf = s.lf;
            const std::int64_t q = MonthlyCharge(r.value, r.pct4);
            r.acum = OpeningAccum(r.date, r.value, q);
            // Every origin ends written off as type 4, with the merged asset named in its summary.
            r.baixado = true;
            // Origins and the merged asset are written with credit rule 1 and a credit base of 0.
            W(tObj_,
              {company, obj, s.descr, Val(s.tag), Val::Date(s.date), Val::Money(s.value), s.qty, Val::Money(0), 1});
            WriteRec(r);
            WriteAlloc(tObjCc_, r.ctb, r.cc, 0, r.date, r.qty, r.value);
            WriteAlloc(tObjLf_, r.ctb, r.lf, 0, r.date, r.qty, r.value);
            // Two modules of 30.000,00 and 20.000,00 at 10 %, bought May 2022 and merged in May
            // 2023, get 12 charges each. The charges are 250,00 and 166,67 (rounded from
            // 166,666…), so 3.000,00 and 2.000,04.
            const std::int64_t acc =
                ObjCharges(r, MonthOfDay(r.date) + 1, am, r.acum, q, {{r.cc, r.value}}, {{r.lf, r.value}});
            WriteObjBaixa(r, a, r.value, 4, r.qty, false, "Aglutinação no bem " + descr, r.value - acc);
            total += r.value;
            totalAcc += acc;
            oriCtb.push_back(r.ctb);
        }
        // origins must not be empty: the merged asset takes the account, cost centre and location
        // of the first one.
        const ObjSpec& first = origins.front();
        const int obj = ++objCode_;
        Rec n;
        n.ctb = ++ctbCode_;
        n.estab = estab;
        n.obj = obj;
        n.conta = first.tmpl->conta;
        n.item = obj;
        n.date = a;
        n.qty = 1;
        // Value and accumulated charges are the sums of the origins': 50.000,00 and 5.000,04 in
        // the example above.
        n.value = total;
        n.acum = totalAcc;
        n.pct4 = AccountRate4(n.conta);
        // Entry kind 2 marks the merged asset. Its nf stays 0, so NUMERONF is null.
        n.tipoEntrada = 2;
        n.cc = first.cc;
        n.lf = first.lf;
        W(tObj_, {company, obj, descr, "AGL-" + Pad(obj, 6), Val::Date(a), Val::Money(total), 1, Val::Money(0), 1});
        WriteRec(n);
        // One group row per origin links the merged record to it.
        for (int o : oriCtb) W(tObjGrupo_, {company, n.ctb, o});
        WriteAlloc(tObjCc_, n.ctb, n.cc, 0, a, 1, total);
        WriteAlloc(tObjLf_, n.ctb, n.lf, 0, a, 1, total);
        // Charged from the month after the merge at the rate on the total: 50.000,00 at 10 % is
        // 416,67 a month.
        ObjCharges(n, am + 1, kLastMonth, n.acum, MonthlyCharge(n.value, n.pct4), {{n.cc, n.value}}, {{n.lf, n.value}});
    }

    // ------------------------------------------------------------ random units

    int RandomDayIn(int firstMonth, int lastMonth) {
        // Both month bounds are inclusive. The month index is decoded as year × 12 + month − 1,
        // and days are drawn from 1 to 28 so the day exists in every month.
        const int m = rng_.Int(firstMonth, lastMonth);
        int y = m / 12, mo = m % 12 + 1;
        return DaysFromCivil(y, mo, rng_.Int(1, 28));
    }

    ObjSpec RandomObjSpec(int estab) {
        ObjSpec s;
        s.estab = estab;
        // Pick returns a reference into the static template list, so the pointer stays valid.
        s.tmpl = &rng_.Pick(Templates());
        s.descr = std::string(s.tmpl->descr) + " " + kBrands[rng_.Int(0, 9)];
        // Every spec spends a tag number, even when its tag ends up empty or null.
        const int tagNo = NewTagNumber();
        s.tag = "PAT-" + Pad(tagNo, 6);
        // t from 1 to 8 makes the tag null, 9 to 12 empty, and the rest keep PAT- and six digits.
        const int t = rng_.Int(1, 100);
        s.tagNull = t <= 8;
        if (t > 8 && t <= 12) s.tag.clear();  // an empty tag, which prints differently from none
        s.qty = rng_.Int(1, s.tmpl->maxQty);
        // Unit price times quantity: a unit price of 900,00 for ten desks gives 9.000,00.
        s.value = rng_.Range(s.tmpl->minCents, s.tmpl->maxCents) * s.qty;
        s.cc = rng_.Pick(s.tmpl->cc);
        s.lf = rng_.Pick(s.tmpl->lf);
        // Two in five assets predate the demo period and arrive with their accumulated charges.
        if (rng_.Chance(40)) {
            // Assets bought before the period keep the default credit rule 1.
            s.date = RandomDayIn(MonthIndex(2014, 1), kOpeningMonth);
        } else {
            // Bought two months before the end at the latest, so an event month can still follow.
            s.date = RandomDayIn(kFirstMonth, kLastMonth - 2);
            // Credit rules in turn: 1/12, 1/24, 1/48, integral, depreciation, none, none.
            static const int rules[] = {2, 3, 4, 5, 6, 1, 1};
            // The turn counter runs across establishments and companies, so any seven consecutive
            // assets bought in the period cover every entry.
            s.dacon = rules[objRuleTurn_++ % 7];
        }
        return s;
    }

    void RandomObjectUnit(int estab, int kind) {
        // kind, from 1 to 100, picks the scenario by range: up to 5 merge, up to 20 additions, 28
        // sale or loss, 32 partial sale, 42 transfer, 50 cost-centre move, 57 location move, 60
        // small item, 63 old-asset transfer, above that a plain asset.
        const auto& estabs = company_->estabs;
        if (kind <= 5) {
            // Agglutination of two or three assets of the same account.
            std::vector<ObjSpec> origins;
            // base only fixes the template, establishment and allocation. Its draws, including a
            // tag number, are spent even though base itself is never written.
            ObjSpec base = RandomObjSpec(estab);
            const int n = rng_.Int(2, 3);
            // Merge date at least six months into the period and before its last month.
            const int a = RandomDayIn(kFirstMonth + 6, kLastMonth - 1);
            for (int k = 0; k < n; ++k) {
                ObjSpec s = base;
                s.tag = "PAT-" + Pad(NewTagNumber(), 6);
                s.descr = std::string(base.tmpl->descr) + " - módulo " + std::to_string(k + 1);
                // Each module is bought between January 2019 and the month before the merge, so it
                // has charges before it.
                s.date = RandomDayIn(MonthIndex(2019, 1), MonthOfDay(a) - 1);
                s.qty = 1;
                s.value = rng_.Range(base.tmpl->minCents, base.tmpl->maxCents);
                origins.push_back(s);
            }
            Agglutination(estab, origins, a, std::string("Conjunto ") + base.tmpl->descr);
            return;
        }
        ObjSpec s = RandomObjSpec(estab);
        const int lastEventMonth = kLastMonth - 1;
        const int minEventMonth = std::max(kFirstMonth, MonthOfDay(s.date) + 1);
        // Event months run from the later of January of the first year and the month after
        // purchase, up to the month before the last. If that range is empty, the lower bound is
        // used alone.
        auto eventDay = [&]() { return RandomDayIn(minEventMonth, std::max(minEventMonth, lastEventMonth)); };
        if (kind <= 20) {
            // An addition is never dated before the purchase: a draw in the purchase month but
            // before its day is lifted to the purchase date. Its value is a fifth to a twelfth of
            // the asset, at least 100,00.
            s.additions.push_back({std::max(s.date, RandomDayIn(MonthOfDay(s.date), kLastMonth - 1)),
                                   std::max<std::int64_t>(10000, s.value / rng_.Int(5, 12))});
            if (rng_.Chance(30))
                s.additions.push_back({std::max(s.date, RandomDayIn(MonthOfDay(s.date), kLastMonth - 1)),
                                       std::max<std::int64_t>(10000, s.value / rng_.Int(8, 15))});
            // Sorting by date, then value, makes the addition numbers follow their dates.
            std::sort(s.additions.begin(), s.additions.end());
        } else if (kind <= 28) {
            // Every third write-off turn is a loss and the others are sales; both companies share
            // the counter.
            s.event = ++objWriteOffTurn_ % 3 == 0 ? ObjEvent::Loss : ObjEvent::Sale;
            s.eventDate = eventDay();
        } else if (kind <= 32) {
            // Part of a lot is sold; a lot needs at least two units.
            if (s.qty < 2) {
                // A single unit cannot be sold in part, so the asset becomes a lot of two or more
                // chairs from template 8.
                s.tmpl = &Templates()[8];
                s.descr = std::string(s.tmpl->descr) + " " + kBrands[rng_.Int(0, 9)];
                s.qty = rng_.Int(2, s.tmpl->maxQty);
                s.value = rng_.Range(s.tmpl->minCents, s.tmpl->maxCents) * s.qty;
                s.cc = rng_.Pick(s.tmpl->cc);
                s.lf = rng_.Pick(s.tmpl->lf);
            }
            s.event = ObjEvent::Partial;
            // At least one unit is sold and at least one kept.
            s.soldQty = rng_.Int(1, s.qty - 1);
            s.eventDate = eventDay();
        } else if (kind <= 42) {
            s.event = ObjEvent::Transfer;
            s.eventDate = eventDay();
            // The destination is redrawn until it differs from the current establishment. With one
            // establishment it stays 0, meaning no change.
            if (estabs.size() > 1) {
                do
                    s.destEstab =
                        estabs[static_cast<std::size_t>(rng_.Int(0, static_cast<int>(estabs.size()) - 1))].code;
                while (s.destEstab == estab);
            }
            // A one-establishment company always gets a new account, so its transfer still changes
            // something.
            if (estabs.size() == 1 || rng_.Chance(25)) {
                // A reclassification to another asset account (the record keeps its rate).
                s.destConta = s.tmpl->conta == 1202 ? 1201 : 1202;
            }
        } else if (kind <= 50) {
            s.event = ObjEvent::CcMove;
            s.eventDate = eventDay();
            // Redrawn until it differs from the current cost centre. The same leaf list serves for
            // locations below.
            do s.destCode = rng_.Pick(std::vector<int>{11, 12, 13, 21, 22, 23, 31, 32});
            while (s.destCode == s.cc);
            // A partial move needs at least two units.
            s.partialMove = s.qty >= 2 && rng_.Chance(40);
        } else if (kind <= 57) {
            s.event = ObjEvent::LfMove;
            s.eventDate = eventDay();
            do s.destCode = rng_.Pick(std::vector<int>{11, 12, 13, 21, 22, 23, 31, 32});
            while (s.destCode == s.lf);
            s.partialMove = s.qty >= 2 && rng_.Chance(40);
        } else if (kind <= 60) {
            // A small item charged in full in its first month.
            s.tmpl = &Templates()[8];
            s.descr = "Cadeira de apoio (bem de pequeno valor)";
            s.qty = 1;
            s.value = rng_.Range(20000, 120000);
            // 12000000 ten-thousandths of a percent is 1200 % a year. MonthlyCharge then returns
            // the whole value, so the item is charged in full in its first month.
            s.pct4 = 12000000;
            s.cc = 31;
            s.lf = 12;
            // Redrawn inside the period, so the full charge falls within the data.
            s.date = RandomDayIn(kFirstMonth, kLastMonth - 2);
            s.dacon = 1;
        } else if (kind <= 63) {
            // An old, fully depreciated asset moved to another branch: the new record starts with its
            // accumulated charges equal to its value.
            s.date = RandomDayIn(MonthIndex(2008, 1), MonthIndex(2011, 12));
            // At 20 % a year the life is 60 months. A purchase no later than December 2011 has at
            // least 120 opening months, so its opening charges are capped at its value and it
            // transfers fully charged.
            s.tmpl = &Templates()[16];
            s.descr = std::string("Notebook (totalmente depreciado) ") + kBrands[rng_.Int(6, 7)];
            s.value = rng_.Range(250000, 600000);
            s.qty = 1;
            s.cc = 12;
            s.lf = 12;
            s.dacon = 1;
            s.event = ObjEvent::Transfer;
            s.eventDate = RandomDayIn(kFirstMonth, kLastMonth - 1);
            // Moves between the first two establishments. A one-establishment company moves it to
            // account 1201 instead.
            s.destEstab = estabs.size() > 1 ? (estab == estabs[0].code ? estabs[1].code : estabs[0].code) : 0;
            if (!s.destEstab) s.destConta = 1201;
        }
        // Keeps the quantity at least 1 whatever the branch left.
        if (s.qty < 1) s.qty = 1;
        ObjectUnit(s);
    }

    // ------------------------------------------------------------ asset-item model

    struct Basis {
        // Written as configuration kinds: fiscal (1, 1), corporate (corpType, 1) and fair value
        // (2, 2).
        int tipoDep, tipoCfg;
        // value is the basis amount, q its monthly charge, and acc what has been charged so far,
        // which WriteItem and ItemCharges update.
        std::int64_t value, q, acc;
        // Life in months.
        int life;
        std::int64_t pct4;
        // Monthly production, set only for a units-of-production corporate basis (corpType 4),
        // with its unit in unit.
        std::int64_t prod;
        const char* unit;
    };

    struct ItemAlloc {
        // end −1 means still open and writes null. origem names the allocation the units came
        // from, and 0 writes null.
        int code = 0, estab = 0, conta = 0, cc = 0, lf = 0, start = 0, end = -1, origem = 0, qty = 1;
        std::int64_t valor = 0;
    };

    struct Item {
        // bem is the item code, counted across companies. numero is the company's item number,
        // shared by an item and its addition. adicao is 0 for the main item.
        int bem = 0, numero = 0, adicao = 0, date = 0, qty = 1, grupo = 0;
        std::int64_t value = 0;
        // Bases in fixed order: 0 fiscal, 1 corporate, 2 fair value.
        std::array<Basis, 3> b{};
    };

    void WriteItemAlloc(const ItemAlloc& a, int bem) {
        // Carries the end date, so callers write it only after charging and after any write-off or
        // move has set that end.
        W(tBemCc_, {a.code, company_->code, bem, a.estab, a.conta, a.cc ? Val(a.cc) : Val(), a.lf ? Val(a.lf) : Val(),
                    Val::Date(a.start), a.end >= 0 ? Val::Date(a.end) : Val(), Val::Money(a.valor),
                    a.origem ? Val(a.origem) : Val(), a.qty});
    }

    // Row codes run across companies. The kind in tipo is 1 for monthly charges, 6 for opening or
    // merged totals brought in, 4 and 5 for carrying out and in, and 2, 3 or 7 for write-offs.
    void ItemChargeRow(const Item& it, const Basis& b, const ItemAlloc& a, int tipo, int d0, int d1, std::int64_t v) {
        W(tEncBem_, {++encBemCode_, it.bem, a.estab, a.conta, b.tipoDep, b.tipoCfg, tipo, Val::Date(d0), Val::Date(d1),
                     Val::Money(v), a.code});
    }

    // Monthly charges (kind 1) of every basis for months [m0, m1] under one allocation.
    void ItemCharges(Item& it, const ItemAlloc& a, int m0, int m1) {
        m0 = std::max(m0, kFirstMonth);
        m1 = std::min(m1, kLastMonth);
        for (int m = m0; m <= m1; ++m)
            for (auto& b : it.b) {
                const std::int64_t c = std::min(b.q, b.value - b.acc);
                // A basis that is fully charged, or has a value of 0, is skipped while the others
                // go on. A fair-value basis with its longer life keeps charging after the fiscal
                // one has ended.
                if (c <= 0) continue;
                b.acc += c;
                ItemChargeRow(it, b, a, 1, FirstDayOfMonth(m), LastDayOfMonth(m), c);
            }
    }

    // Carries the accumulated charges of every basis out of (or into) an allocation on a date.
    void ItemCarry(const Item& it, const ItemAlloc& a, int tipo, int date, const std::array<std::int64_t, 3>& amounts) {
        // One row per basis with a positive amount, dated from the first day of the event's month
        // to the event day itself. Zero amounts write nothing.
        for (std::size_t k = 0; k < 3; ++k)
            if (amounts[k] > 0)
                ItemChargeRow(it, it.b[k], a, tipo, FirstDayOfMonth(MonthOfDay(date)), date, amounts[k]);
    }

    // The document total adds freight and IPI to the value. Each of them is also written as an
    // additional value (kinds 1 and 3) when nonzero. tipoDoc links the document to the item as
    // purchase (0), sale (1), transfer (3) or return (4). The document number is drawn even for
    // documents the company issues to itself.
    int NewDocument(int person, int date, std::int64_t value, const char* modelo, int tipoDoc, int bem,
                    std::int64_t frete = 0, std::int64_t ipi = 0) {
        const int doc = ++docCode_;
        W(tDoc_, {doc, person, static_cast<int>(rng_.Range(1000, 999999)), "NF-e", "1", nullptr, Val::Date(date),
                  modelo, Val::Money(value + frete + ipi)});
        if (frete) W(tDocValAd_, {doc, 1, Val::Money(frete)});
        if (ipi) W(tDocValAd_, {doc, 3, Val::Money(ipi)});
        W(tBemDoc_, {bem, doc, tipoDoc});
        return doc;
    }

    // The detail rows depend on the group. Machines get brand, model, serial and power; furniture
    // brand and material; vehicles brand, model, plate and weight; IT equipment brand, model and
    // serial; buildings the built area; software a version. Groups 2 and 4 make no draw.
    void ItemDetails(const Item& it, const std::string& brand) {
        // Model from the item code: item 27 gives 'B', "X-" and 127, so "BX-127".
        const std::string model =
            std::string(1, static_cast<char>('A' + it.bem % 26)) + "X-" + std::to_string(100 + it.bem % 900);
        switch (it.grupo) {
        case 1:
            W(tBemDet_, {it.bem, 1, brand});
            W(tBemDet_, {it.bem, 2, model});
            // Serial derived from the code, zero-padded to eight digits.
            W(tBemDet_, {it.bem, 3, "SN" + Pad(it.bem * 7919 % 100000000, 8)});
            // Power between 15,00 and 900,00, as comma-decimal text.
            W(tBemDet_, {it.bem, 4, CommaDecimal(rng_.Range(150, 9000) * 10)});
            break;
        case 2:
            W(tBemDet_, {it.bem, 1, brand});
            W(tBemDet_, {it.bem, 5, it.bem % 2 ? "Aço carbono" : "MDF revestido"});
            break;
        case 3: {
            std::string placa;
            // Plate built from the item code alone: item 1 gives "BAA1A01".
            placa += static_cast<char>('A' + it.bem % 26);
            placa += static_cast<char>('A' + it.bem / 26 % 26);
            placa += static_cast<char>('A' + it.bem / 676 % 26);
            placa += std::to_string(it.bem % 10);
            placa += static_cast<char>('A' + it.bem / 7 % 26);
            placa += Pad(it.bem % 100, 2);
            W(tBemDet_, {it.bem, 1, brand});
            W(tBemDet_, {it.bem, 2, model});
            W(tBemDet_, {it.bem, 6, placa});
            // Weight between 900,00 and 9000,00.
            W(tBemDet_, {it.bem, 7, CommaDecimal(rng_.Range(900, 9000) * 100)});
            break;
        }
        case 4:
            W(tBemDet_, {it.bem, 1, brand});
            W(tBemDet_, {it.bem, 2, model});
            W(tBemDet_, {it.bem, 3, "SN" + Pad(static_cast<std::int64_t>(it.bem) * 104729 % 100000000, 8)});
            break;
        case 5: W(tBemDet_, {it.bem, 8, CommaDecimal(rng_.Range(200, 5000) * 100 + rng_.Range(0, 99))}); break;
        default: W(tBemDet_, {it.bem, 9, std::to_string(rng_.Int(1, 12)) + "." + std::to_string(rng_.Int(0, 9))});
        }
    }

    // PIS/COFINS credit configuration and monthly credits of an item bought on its date.
    // Credits are written for the months the data covers, up to the month before stopMonth.
    void ItemCredits(const Item& it, int rule, int stopMonth) {
        if (rule == 0) return;
        const int m = MonthOfDay(it.date);
        // Rule 1 writes only an excluded configuration for the purchase month, with no term and no
        // credits.
        if (rule == 1) {
            W(tCfgDacon_,
              {it.bem, 1, Val::Date(FirstDayOfMonth(m)), Val::Date(LastDayOfMonth(m)), Val::Money(it.value), nullptr});
            return;
        }
        const Basis& fiscal = it.b[0];
        int start = m, n;
        // Rules 6 and 7 follow the fiscal charge from the month after purchase, for as many months
        // as the fiscal basis needs: 6.000,00 at 100,00 a month is 60 months. The fiscal monthly
        // charge must be above 0.
        if (rule == 6 || rule == 7) {
            start = m + 1;
            n = static_cast<int>((fiscal.value + fiscal.q - 1) / fiscal.q);
        } else {
            // Fixed terms, counted from the purchase month: 2 is 12 months, 3 is 24, 4 is 48, 5 is
            // one, 8 is six, and 9 or any other rule is 36.
            n = rule == 2 ? 12 : rule == 3 ? 24 : rule == 4 ? 48 : rule == 5 ? 1 : rule == 8 ? 6 : 36;
        }
        W(tCfgDacon_, {it.bem, rule, Val::Date(FirstDayOfMonth(start)), Val::Date(LastDayOfMonth(start + n - 1)),
                       Val::Money(it.value), n});
        std::int64_t given = 0;
        for (int k = 1; k <= n; ++k) {
            const int month = start + k - 1;
            // Credits stop at the end of the data and before stopMonth. ItemUnit passes the
            // write-off month, so that month's credit is not written.
            if (month > kLastMonth || month >= stopMonth) break;
            std::int64_t quota;
            if (rule == 6 || rule == 7) {
                quota = std::min(fiscal.q, it.value - given);  // the month's fiscal charge
            } else {
                // Equal instalments, rounded, with the last taking the rest so the quotas add up
                // to the value: 240.000,00 over 12 gives 20.000,00 each.
                quota = k == n ? it.value - given : DivRound(it.value, n);
            }
            given += quota;
            // PIS at 1,65 % and COFINS at 7,6 % of the quota, tax situation 50 for both: a quota
            // of 20.000,00 gives 330,00 and 1.520,00.
            W(tCredDacon_,
              {it.bem, Val::Date(FirstDayOfMonth(month)), k, Val::Money(quota), Val::Money(Percent(quota, 16500)),
               Val::Money(Percent(quota, 76000)), 50, 50, Val::Rate(16500), Val::Rate(76000)});
        }
    }

    Item NewItem(int numero, int adicao, int date, std::int64_t value, int qty, const Template& t,
                 std::int64_t corpFactor, std::int64_t fairFactor, int corpType) {
        Item it;
        it.bem = ++bemCode_;
        it.numero = numero;
        it.adicao = adicao;
        it.date = date;
        it.value = value;
        it.qty = qty;
        it.grupo = t.grupo;
        const std::int64_t rate4 = AccountRate4(t.conta);
        // Life in months from the annual rate: 10 % gives 120, 20 % gives 60 and 4 % gives 300.
        // The account rate must not be 0.
        const int fiscalLife = static_cast<int>(12000000 / rate4);
        // The corporate life is 1,5 times the fiscal one and the fair-value life 1,25 times, by
        // integer division: 120 months give 180 and 150.
        const int corpLife = fiscalLife * 3 / 2;
        const int fairLife = fiscalLife * 5 / 4;
        // The factors are percentages: 240.000,00 at 90 and 110 gives 216.000,00 and 264.000,00.
        const std::int64_t vCorp = DivRound(value * corpFactor, 100), vFair = DivRound(value * fairFactor, 100);
        // The fiscal basis is charged at the account rate through MonthlyCharge. Every basis
        // starts with acc at 0.
        it.b[0] = {1, 1, value, MonthlyCharge(value, rate4), 0, fiscalLife, rate4, 0, nullptr};
        // The corporate basis spreads its value evenly over its life, 216.000,00 / 180 = 1.200,00
        // a month, and its rate is the one that life implies.
        it.b[1] = {corpType,
                   1,
                   vCorp,
                   DivRound(vCorp, corpLife),
                   0,
                   corpLife,
                   DivRound(12000000, corpLife),
                   corpType == 4 ? 50000 : 0,
                   corpType == 4 ? "PC" : nullptr};
        // 264.000,00 / 150 = 1.760,00 a month.
        it.b[2] = {2, 2, vFair, DivRound(vFair, fairLife), 0, fairLife, DivRound(12000000, fairLife), 0, nullptr};
        return it;
    }

    // bases: how many of the item's bases (fiscal, corporate, fair value) have a configuration; an
    // unconfigured basis must have a value of 0, so that it is never charged.
    void WriteItem(Item& it, const std::string& descr, const std::string& brand, const ItemAlloc& first, int supplier,
                   bool selfDocument, std::size_t bases = 3) {
        // Machines and IT equipment get a warranty date 365 days after purchase for an even item
        // code, and 730 for an odd one.
        const bool warranty = it.grupo == 1 || it.grupo == 4;
        W(tBem_,
          {it.bem, company_->code, it.numero, it.adicao, descr, "CH-" + Pad(it.bem, 7), Val::Date(it.date), it.qty,
           Val::Money(it.value), warranty ? Val::Date(it.date + 365 * (1 + it.bem % 2)) : Val(), it.grupo});
        ItemDetails(it, brand);
        // Only the first `bases` configurations are written. The fiscal one leaves VALORSOCIETARIO
        // null.
        for (std::size_t k = 0; k < bases; ++k) {
            const Basis& b = it.b[k];
            W(tCfgBem_, {++cfgBemCode_, it.bem, b.tipoDep, b.tipoCfg, k == 0 ? Val() : Val::Money(b.value), b.life,
                         Val::Rate(b.pct4), b.prod ? Val::Money(b.prod) : Val(), b.unit ? Val(b.unit) : Val()});
        }
        // Freight of 2 % on item codes ending in 0, 1, 5 or 6 (code mod 5 below 2), and IPI of 5 %
        // on machines. Neither applies to self-issued documents.
        const std::int64_t frete = selfDocument ? 0 : (it.bem % 5 < 2 ? DivRound(it.value, 50) : 0);
        const std::int64_t ipi = !selfDocument && it.grupo == 1 ? Percent(it.value, 50000) : 0;
        // Every seventh item code gets document model "01", the rest "55".
        NewDocument(supplier, it.date, it.value, it.bem % 7 == 0 ? "01" : "55", 0, it.bem, frete, ipi);
        // Opening accumulated charges of an item bought before the demo period.
        const int months = kOpeningMonth - MonthOfDay(it.date);
        // Only for purchases before the period: July 2021 gives 5 months, so 3.000,00 a month
        // opens at 15.000,00. acc is set on the caller's item, so the charges written afterwards
        // continue from it.
        if (months > 0) {
            std::array<std::int64_t, 3> opening{};
            for (std::size_t k = 0; k < 3; ++k) {
                it.b[k].acc = std::min(it.b[k].value, it.b[k].q * months);
                opening[k] = it.b[k].acc;
            }
            // The opening totals go to allocation `first`, as one kind-6 row per basis dated
            // December 2021.
            for (std::size_t k = 0; k < 3; ++k)
                if (opening[k] > 0)
                    ItemChargeRow(it, it.b[k], first, 6, FirstDayOfMonth(kOpeningMonth), LastDayOfMonth(kOpeningMonth),
                                  opening[k]);
        }
    }

    // Allocation codes run across companies. origem 0 means the units were bought there.
    ItemAlloc NewAlloc(int estab, int conta, int cc, int lf, int start, std::int64_t valor, int qty, int origem = 0) {
        ItemAlloc a;
        a.code = ++bemCcCode_;
        a.estab = estab;
        a.conta = conta;
        a.cc = cc;
        a.lf = lf;
        a.start = start;
        a.valor = valor;
        a.qty = qty;
        a.origem = origem;
        return a;
    }

    // Snapshot of the three accumulated totals at the moment of a carry.
    std::array<std::int64_t, 3> Accs(const Item& it) { return {it.b[0].acc, it.b[1].acc, it.b[2].acc}; }

    void ItemUnit(const ItemSpec& s) {
        const Template& t = *s.tmpl;
        // The item number is taken before any draw and shared with the addition.
        const int numero = ++numeroBem_;
        const std::string brand = kBrands[rng_.Int(0, 9)];
        Item it = NewItem(numero, 0, s.date, s.value, s.qty, t, s.corpFactor, s.fairFactor, s.corpType);
        ItemAlloc a = NewAlloc(s.estab, t.conta, s.cc, s.lf, s.date, s.value, s.qty);
        // Must come before any charge, because it sets the opening accumulation the charges
        // continue from.
        WriteItem(it, s.descr, brand, a, SupplierFor(t.conta), false);
        // Charges start the month after purchase.
        const int start = MonthOfDay(s.date) + 1;
        const int ev = s.eventDate ? MonthOfDay(s.eventDate) : 0;
        int creditStop = kLastMonth + 1;
        switch (s.event) {
        case ItemEvent::None:
            // A plain item is charged to the end, and its allocation is written still open.
            ItemCharges(it, a, start, kLastMonth);
            WriteItemAlloc(a, it.bem);
            break;
        case ItemEvent::Loss:
        case ItemEvent::Sale:
        case ItemEvent::Return: {
            // Write-offs are charged through the month before the event, whereas asset objects are
            // charged through the event month. A van bought in July 2021 and sold in March 2024
            // gets 26 charges, January 2022 to February 2024, on top of its opening five.
            ItemCharges(it, a, start, ev - 1);
            // 2 for a loss, 3 for a sale, 7 for a return.
            const int tipo = s.event == ItemEvent::Loss ? 2 : s.event == ItemEvent::Sale ? 3 : 7;
            // The whole accumulated amount of each basis, opening included, leaves the allocation
            // on the event date under the write-off's kind.
            ItemCarry(it, a, tipo, s.eventDate, Accs(it));
            a.end = s.eventDate;
            WriteItemAlloc(a, it.bem);
            std::string text = tipo == 2   ? "Perda do bem por avaria irreparável"
                               : tipo == 3 ? "Venda do bem a terceiros"
                                           : "Devolução ao fornecedor por defeito de fabricação";
            // Control codes run across companies.
            W(tBaixaBem_, {a.code, tipo, Val::Date(s.eventDate), ++controleBaixa_, s.qty, text});
            // A sale draws its buyer from persons 101 to 103 and documents the sale value. A
            // return documents the purchase value back to the supplier.
            if (tipo == 3) NewDocument(rng_.Int(101, 103), s.eventDate, s.saleValue, "55", 1, it.bem);
            if (tipo == 7) NewDocument(SupplierFor(t.conta), s.eventDate, s.value, "55", 4, it.bem);
            // No credit for the write-off month or any later month.
            creditStop = ev;
            break;
        }
        case ItemEvent::Transfer: {
            // Charged on the old allocation through the month before the move; the new allocation
            // is charged from the move month itself.
            ItemCharges(it, a, start, ev - 1);
            // Each destination left at 0 keeps the old allocation's value. The new allocation
            // names the old one as its origin.
            ItemAlloc n =
                NewAlloc(s.destEstab ? s.destEstab : a.estab, s.destConta ? s.destConta : a.conta,
                         s.destCc ? s.destCc : a.cc, s.destLf ? s.destLf : a.lf, s.eventDate, a.valor, a.qty, a.code);
            // Only a change of establishment or account carries the totals out (4) and in (5) and
            // issues a self-issued transfer document. A cost-centre or location move carries
            // nothing.
            if (n.estab != a.estab || n.conta != a.conta) {
                ItemCarry(it, a, 4, s.eventDate, Accs(it));
                ItemCarry(it, n, 5, s.eventDate, Accs(it));
                NewDocument(company_->selfPerson, s.eventDate, s.value, "55", 3, it.bem);
            }
            a.end = s.eventDate;
            WriteItemAlloc(a, it.bem);
            // A transfer row marks the ended allocation as moved, not written off.
            W(tTransf_, {a.code, Val::Date(s.eventDate)});
            ItemCharges(it, n, ev, kLastMonth);
            WriteItemAlloc(n, it.bem);
            break;
        }
        }
        // Credits for the main item come after its event; a transfer does not stop them.
        ItemCredits(it, s.dacon, creditStop);
        if (s.withAddition) {
            // The addition is a separate item with its own code, allocation and document at the
            // original place. It shares the item number, with adicao 1, quantity 1 and the same
            // factors, and the main item's event does not touch it.
            Item add =
                NewItem(numero, 1, s.additionDate, s.additionValue, 1, t, s.corpFactor, s.fairFactor, s.corpType);
            ItemAlloc aa = NewAlloc(s.estab, t.conta, s.cc, s.lf, s.additionDate, s.additionValue, 1);
            WriteItem(add, "Complemento - " + s.descr, brand, aa, SupplierFor(t.conta), false);
            ItemCharges(add, aa, MonthOfDay(s.additionDate) + 1, kLastMonth);
            WriteItemAlloc(aa, add.bem);
            // When the item has a credit rule from 2 up and the addition falls inside the period,
            // the addition gets a 12-month credit whatever the main rule is.
            if (s.dacon >= 2 && MonthOfDay(s.additionDate) >= kFirstMonth) ItemCredits(add, 2, kLastMonth + 1);
        }
    }

    // Two items of one establishment merged into a new item on date a.
    void ItemAgglutination(int estab, const Template& t, int a, const std::string& descr) {
        const int am = MonthOfDay(a);
        std::int64_t total = 0;
        std::array<std::int64_t, 3> accs{}, vals{};
        ItemAlloc firstAlloc;
        // Both components and the merged item share one drawn cost centre and location.
        const int cc = rng_.Pick(t.cc), lf = rng_.Pick(t.lf);
        for (int k = 0; k < 2; ++k) {
            // Components are bought between January 2020 and the month before the merge.
            const int date = RandomDayIn(MonthIndex(2020, 1), am - 1);
            const std::int64_t value = rng_.Range(t.minCents, t.maxCents);
            Item it = NewItem(++numeroBem_, 0, date, value, 1, t, 90, 110, 2);
            ItemAlloc al = NewAlloc(estab, t.conta, cc, lf, date, value, 1);
            WriteItem(it, std::string(t.descr) + " - componente " + std::to_string(k + 1), kBrands[k], al,
                      SupplierFor(t.conta), false);
            // Charged through the month before the merge. Their totals then leave as kind 4 on the
            // merge date.
            ItemCharges(it, al, MonthOfDay(date) + 1, am - 1);
            ItemCarry(it, al, 4, a, Accs(it));
            al.end = a;
            WriteItemAlloc(al, it.bem);
            for (std::size_t b = 0; b < 3; ++b) {
                accs[b] += it.b[b].acc;
                vals[b] += it.b[b].value;
            }
            total += value;
            // The merged item is created right after the second component, so bemCode_ + 2 − k
            // names it at both turns: components X and X + 1 both point at X + 2.
            W(tAglut_, {it.bem, bemCode_ + 2 - k, Val::Date(a), 1, Val::Money(value)});
            if (k == 0) firstAlloc = al;
        }
        // The merged item: its bases are the sums of the components', its opening charges theirs.
        Item n = NewItem(++numeroBem_, 0, a, total, 1, t, 90, 110, 2);
        for (std::size_t b = 1; b < 3; ++b) {
            n.b[b].value = vals[b];
            n.b[b].q = DivRound(vals[b], n.b[b].life);
        }
        ItemAlloc na = NewAlloc(estab, t.conta, cc, lf, a, total, 1);
        // Self-issued document without freight or IPI. The merge date is inside the period, so
        // WriteItem writes no opening rows.
        WriteItem(n, descr, "Montagem própria", na, company_->selfPerson, true);
        // The components' totals are set after WriteItem and brought in as kind 6 on the merge
        // date; charges follow from the next month.
        for (std::size_t b = 0; b < 3; ++b) n.b[b].acc = accs[b];
        ItemCarry(n, na, 6, a, accs);
        ItemCharges(n, na, am + 1, kLastMonth);
        WriteItemAlloc(na, n.bem);
        // Excluded credit configuration (rule 1) for the merge month.
        W(tCfgDacon_,
          {n.bem, 1, Val::Date(FirstDayOfMonth(am)), Val::Date(LastDayOfMonth(am)), Val::Money(total), nullptr});
    }

    ItemSpec RandomItemSpec(int estab) {
        ItemSpec s;
        s.estab = estab;
        s.tmpl = &rng_.Pick(Templates());
        // Unlike the object model, the description carries no brand.
        s.descr = s.tmpl->descr;
        s.qty = rng_.Int(1, s.tmpl->maxQty);
        s.value = rng_.Range(s.tmpl->minCents, s.tmpl->maxCents) * s.qty;
        s.cc = rng_.Pick(s.tmpl->cc);
        s.lf = rng_.Pick(s.tmpl->lf);
        s.corpFactor = rng_.Int(80, 95);
        s.fairFactor = rng_.Int(85, 130);
        // Straight-line type 2 is twice as likely as each of 3, 5 and 4 (units of production).
        s.corpType = rng_.Pick(std::vector<int>{2, 2, 3, 5, 4});
        if (rng_.Chance(40)) {
            // Items bought before the period get no credit configuration (dacon 0).
            s.date = RandomDayIn(MonthIndex(2015, 1), kOpeningMonth);
        } else {
            s.date = RandomDayIn(kFirstMonth, kLastMonth - 2);
            // Credit rules in turn, an excluded configuration and items without any.
            static const int rules[] = {2, 3, 4, 5, 6, 8, 9, 1, 0, 0};
            // Ten-entry turn shared by both companies: rules 2, 3, 4, 5, 6, 8 and 9, the excluded
            // rule 1, then two items with none.
            s.dacon = rules[itemRuleTurn_++ % 10];
            // Software takes rule 7 where the turn gives 6.
            if (s.dacon == 6 && s.tmpl->conta == 1211) s.dacon = 7;
        }
        return s;
    }

    void RandomItemUnit(int estab, int kind) {
        const auto& estabs = company_->estabs;
        // Ranges: up to 5 merge, up to 17 addition, 32 write-off, 45 transfer, above that a plain
        // item.
        if (kind <= 5) {
            const Template& t = rng_.Pick(Templates());
            ItemAgglutination(estab, t, RandomDayIn(kFirstMonth + 6, kLastMonth - 1),
                              std::string("Conjunto ") + t.descr);
            return;
        }
        ItemSpec s = RandomItemSpec(estab);
        const int minEventMonth = std::max(kFirstMonth, MonthOfDay(s.date) + 1);
        auto eventDay = [&]() { return RandomDayIn(minEventMonth, std::max(minEventMonth, kLastMonth - 1)); };
        if (kind <= 17) {
            s.withAddition = true;
            // At least one day after purchase and not before the first month of the period.
            s.additionDate =
                std::max(s.date + 1, RandomDayIn(std::max(MonthOfDay(s.date), kFirstMonth), kLastMonth - 1));
            // A sixth to a fifteenth of the value, at least 100,00.
            s.additionValue = std::max<std::int64_t>(10000, s.value / rng_.Int(6, 15));
        } else if (kind <= 32) {
            const int w = itemWriteOffTurn_++ % 3;
            // Turns of three: loss, sale, return.
            s.event = w == 0 ? ItemEvent::Loss : w == 1 ? ItemEvent::Sale : ItemEvent::Return;
            s.eventDate = eventDay();
            // Drawn for every write-off but used only by a sale.
            s.saleValue = DivRound(s.value * rng_.Int(20, 70), 100);
        } else if (kind <= 45) {
            s.event = ItemEvent::Transfer;
            s.eventDate = eventDay();
            // In turn: to another branch (or cost centre when there is none), cost centre, location.
            const int what = itemTransferTurn_++ % 3;
            // Turn 0 moves to another establishment. With a single establishment it falls through
            // to a cost-centre move.
            if (what == 0 && estabs.size() > 1) {
                do
                    s.destEstab =
                        estabs[static_cast<std::size_t>(rng_.Int(0, static_cast<int>(estabs.size()) - 1))].code;
                while (s.destEstab == estab);
            } else if (what <= 1) {
                do s.destCc = rng_.Pick(std::vector<int>{11, 12, 13, 21, 22, 23, 31, 32});
                while (s.destCc == s.cc);
            } else {
                do s.destLf = rng_.Pick(std::vector<int>{11, 12, 13, 21, 22, 23, 31, 32});
                while (s.destLf == s.lf);
            }
        }
        ItemUnit(s);
    }

    // ------------------------------------------------------------ fixed showcase of company 1
    // A handful of assets with round figures, so that a reader (and the tests) can work the
    // expected values out by hand. They come first, so their codes are fixed too.

    void ShowcaseCompany1() {
        // Template indexes pick the kind: 0 lathe, 8 chair, 6 forklift, 13 car, 2 press, 16
        // notebook, 14 van.
        const auto& T = Templates();
        // Asset 1: bought 15/03/2022 for 120.000,00 at 10 % a year: 1.000,00 a month from April 2022,
        // 33 charges up to December 2024. PIS/COFINS credit in twelve months.
        {
            ObjSpec s;
            s.estab = 1;
            s.tmpl = &T[0];
            s.descr = "Torno CNC Tecnomaq TX-400";
            s.tag = "PAT-900001";
            s.date = DaysFromCivil(2022, 3, 15);
            s.value = 12000000;
            s.qty = 1;
            s.cc = 21;
            s.lf = 21;
            s.dacon = 2;
            // Credit rule 2 gives a window from March 2022 to February 2023 on a base of
            // 120.000,00.
            ObjectUnit(s);
        }
        // Asset 2: a small item of 850,00 charged in full in July 2023.
        {
            ObjSpec s;
            s.estab = 1;
            s.tmpl = &T[8];
            s.descr = "Grampeador pneumático (bem de pequeno valor)";
            s.tag = "PAT-900002";
            s.date = DaysFromCivil(2023, 6, 10);
            s.value = 85000;
            s.qty = 1;
            s.pct4 = 12000000;
            s.cc = 22;
            s.lf = 22;
            // The rate of 1200 % charges the whole 850,00 in July 2023 and nothing after.
            ObjectUnit(s);
        }
        // Asset 3: bought 20/05/2014 for 60.000,00 at 10 %: 500,00 a month, 91 months (45.500,00)
        // before 2022. Charged January 2022 to August 2023 (10.000,00), moved to Filial Contagem on
        // 01/08/2023 with 55.500,00 accumulated, then 9 more charges up to May 2024.
        {
            ObjSpec s;
            s.estab = 1;
            s.tmpl = &T[6];
            s.descr = "Empilhadeira a gás Montesul";
            s.tag = "PAT-900003";
            s.date = DaysFromCivil(2014, 5, 20);
            s.value = 6000000;
            s.qty = 1;
            s.cc = 32;
            s.lf = 23;
            s.event = ObjEvent::Transfer;
            s.eventDate = DaysFromCivil(2023, 8, 1);
            s.destEstab = 2;
            // destEstab 2 keeps the account. The origin record is written off as type 3 on
            // 01/08/2023 and a new record opens at Filial Contagem.
            ObjectUnit(s);
        }
        // Asset 4: a car of 90.000,00 at 20 % (1.500,00 a month) bought 10/01/2022 and sold
        // 15/02/2024 after 25 charges (37.500,00).
        {
            ObjSpec s;
            s.estab = 1;
            s.tmpl = &T[13];
            s.descr = "Automóvel sedã Montesul 2.0";
            s.tag = "PAT-900004";
            s.date = DaysFromCivil(2022, 1, 10);
            s.value = 9000000;
            s.qty = 1;
            s.cc = 11;
            s.lf = 31;
            s.event = ObjEvent::Sale;
            s.eventDate = DaysFromCivil(2024, 2, 15);
            // Residual 52.500,00: 90.000,00 less 37.500,00.
            ObjectUnit(s);
        }
        // Assets 5 to 7: two conveyor modules of 30.000,00 and 20.000,00 bought 05/05/2022, merged
        // on 31/05/2023 after 12 charges each (3.000,00 and 2.000,04) into a 50.000,00 line.
        {
            ObjSpec a;
            a.estab = 1;
            a.tmpl = &T[2];
            a.qty = 1;
            a.cc = 22;
            a.lf = 22;
            a.date = DaysFromCivil(2022, 5, 5);
            ObjSpec b = a;
            a.descr = "Esteira transportadora - módulo A";
            a.tag = "PAT-900005";
            a.value = 3000000;
            b.descr = "Esteira transportadora - módulo B";
            b.tag = "PAT-900006";
            b.value = 2000000;
            // The merged asset takes the code after the two modules.
            Agglutination(1, {a, b}, DaysFromCivil(2023, 5, 31), "Linha de esteiras transportadoras");
        }
        // Item 1: a press of 240.000,00 bought 10/02/2022 (fiscal 2.000,00 a month; corporate basis
        // 216.000,00 over 180 months, 1.200,00; fair value 264.000,00 over 150 months, 1.760,00),
        // with a 12.000,00 addition on 01/08/2022 and a twelve-month PIS/COFINS credit (quota
        // 20.000,00, PIS 330,00, COFINS 1.520,00).
        {
            ItemSpec s;
            s.estab = 1;
            s.tmpl = &T[2];
            s.descr = "Prensa hidráulica 100 t";
            s.date = DaysFromCivil(2022, 2, 10);
            s.value = 24000000;
            s.qty = 1;
            s.cc = 22;
            s.lf = 22;
            s.dacon = 2;
            s.corpFactor = 90;
            s.fairFactor = 110;
            s.corpType = 2;
            s.withAddition = true;
            s.additionDate = DaysFromCivil(2022, 8, 1);
            s.additionValue = 1200000;
            // Also writes an addition item (adicao 1), with a 12-month credit of 1.000,00 a month
            // from August 2022.
            ItemUnit(s);
        }
        // Item 2: a notebook of 6.000,00 at 20 % (100,00 a month) bought 20/01/2022, moved to Filial
        // Contagem on 01/04/2023 after 14 charges (1.400,00).
        {
            ItemSpec s;
            s.estab = 1;
            s.tmpl = &T[16];
            s.descr = "Notebook 14 polegadas Infobras";
            s.date = DaysFromCivil(2022, 1, 20);
            s.value = 600000;
            s.qty = 1;
            s.cc = 12;
            s.lf = 12;
            s.event = ItemEvent::Transfer;
            s.eventDate = DaysFromCivil(2023, 4, 1);
            s.destEstab = 2;
            // Charged from February 2022 to March 2023 at Matriz, then from April 2023 at
            // Contagem, with 1.400,00 carried out and in.
            ItemUnit(s);
        }
        // Item 3: a pick-up of 180.000,00 at 20 % (3.000,00 a month) bought 05/07/2021: opening
        // 15.000,00 (five months), 26 charges (78.000,00) up to February 2024, sold 20/03/2024.
        {
            ItemSpec s;
            s.estab = 1;
            s.tmpl = &T[14];
            s.descr = "Caminhonete cabine dupla Montesul";
            s.date = DaysFromCivil(2021, 7, 5);
            s.value = 18000000;
            s.qty = 1;
            s.cc = 32;
            s.lf = 31;
            s.event = ItemEvent::Sale;
            s.eventDate = DaysFromCivil(2024, 3, 20);
            s.saleValue = 9500000;
            // Opening of 15.000,00 as a kind-6 row, 26 charges, then 93.000,00 of fiscal charges
            // carried out by the sale, and a sale document of 95.000,00 from a drawn buyer.
            ItemUnit(s);
        }
    }

    // ------------------------------------------------------------ PIS/COFINS credit showcase
    // Items of each company whose monthly credits the DACON statements print, with round figures
    // to work by hand: both regimes (PIS 1,65 % / COFINS 7,6 % and PIS 2,10 % / COFINS 9,65 %),
    // several tax situation codes (0 = not configured), the instalment rules with their terms, and
    // an item sold mid-term. They come after each company's random units, so none of that company's
    // codes moves.
    struct CreditShowcase {
        int estab;
        // Index into Templates.
        std::size_t tmpl;
        const char* descr;
        int date;
        std::int64_t value;
        // Rule and term written in the configuration. Quotas are value / months, rounded, with the
        // last taking the rest.
        int rule, months;
        std::int64_t pis4, cofins4;  // rates × 10.000
        int cstPis, cstCofins;
        int soldOn;  // 0: kept
    };

    void ShowcaseCredits() {
        // The random draws these items make (brands, documents) are given back afterwards, so the
        // next company's random units come out as they did before this showcase existed.
        const Rng drawsBefore = rng_;
        const auto& T = Templates();
        const bool first = company_->code == 1;
        // Company 1: in June 2024 A is in its 6th month, B its 4th, C its 3rd, E its only one;
        // D (sold 20/06/2024) has its last credit in May. Company 2: F in its 5th month.
        const std::vector<CreditShowcase> list =
            first ? std::vector<CreditShowcase>{
                        {1, 5, "Máquina de solda MIG (crédito 12 meses)", DaysFromCivil(2024, 1, 10), 1234567, 2, 12,
                         21000, 96500, 56, 56, 0},
                        {2, 16, "Notebook 14 polegadas (crédito 24 meses)", DaysFromCivil(2024, 3, 5), 720000, 3, 24,
                         16500, 76000, 0, 0, 0},
                        {1, 7, "Mesa de escritório em L (crédito 6 meses)", DaysFromCivil(2024, 4, 15), 300001, 8, 6,
                         21000, 96500, 51, 51, 0},
                        {1, 13, "Automóvel sedã (crédito 48 meses, vendido)", DaysFromCivil(2024, 2, 2), 960000, 4, 48,
                         16500, 76000, 50, 50, DaysFromCivil(2024, 6, 20)},
                        {2, 18, "Impressora multifuncional laser (integral)", DaysFromCivil(2024, 6, 3), 432109, 5, 1,
                         21000, 96500, 53, 53, 0},
                    }
                  : std::vector<CreditShowcase>{
                        {1, 8, "Cadeira ergonômica giratória (crédito 12 meses)", DaysFromCivil(2024, 2, 1), 600000, 2,
                         12, 21000, 96500, 56, 56, 0},
                    };
        // ItemUnit runs with dacon 0 and writes no credit configuration; the showcase writes its
        // own below, with its own rates and codes.
        for (const CreditShowcase& c : list) {
            ItemSpec s;
            s.estab = c.estab;
            s.tmpl = &T[c.tmpl];
            s.descr = c.descr;
            s.date = c.date;
            s.value = c.value;
            s.cc = T[c.tmpl].cc.front();
            s.lf = T[c.tmpl].lf.front();
            if (c.soldOn) {
                s.event = ItemEvent::Sale;
                s.eventDate = c.soldOn;
                s.saleValue = c.value / 2;
            }
            ItemUnit(s);
            // bemCode_ names the last item created, which is this one, since no addition is asked
            // for.
            const int bem = bemCode_;  // the item just written (no addition)
            const int m = MonthOfDay(c.date);
            W(tCfgDacon_, {bem, c.rule, Val::Date(FirstDayOfMonth(m)), Val::Date(LastDayOfMonth(m + c.months - 1)),
                           Val::Money(c.value), c.months});
            // D, sold 20/06/2024, stops before June: credits from February to May.
            const int stop = c.soldOn ? MonthOfDay(c.soldOn) : kLastMonth + 1;
            std::int64_t given = 0;
            for (int k = 1; k <= c.months; ++k) {
                const int month = m + k - 1;
                if (month > kLastMonth || month >= stop) break;
                // A: 12.345,67 over 12 gives 1.028,81 for eleven months and 1.028,76 for the last,
                // so the quotas add up to the value.
                const std::int64_t quota = k == c.months ? c.value - given : DivRound(c.value, c.months);
                given += quota;
                // PIS at 2,10 % of 1.028,81 is 21,61 after DivRound.
                W(tCredDacon_, {bem, Val::Date(FirstDayOfMonth(month)), k, Val::Money(quota),
                                Val::Money(Percent(quota, c.pis4)), Val::Money(Percent(quota, c.cofins4)), c.cstPis,
                                c.cstCofins, Val::Rate(c.pis4), Val::Rate(c.cofins4)});
            }
        }
        // With the draws given back, the next company's random units come out as if this showcase
        // had made no draw; the codes counted here still advance.
        rng_ = drawsBefore;
    }

    Sink& sink_;
    Options opt_;
    Rng rng_;
    // Current company, set by Run and by the two final showcases.
    const CompanyDef* company_ = nullptr;
    // Restarted for each company by Run, except tagCounter_, which keeps counting.
    int objCode_ = 0, ctbCode_ = 0, numeroBem_ = 0, tagCounter_ = 0;
    // Turn counters for the rotating scenario choices. They are never restarted, so rotations
    // continue across establishments and companies.
    int objWriteOffTurn_ = 0, objRuleTurn_ = 0, itemRuleTurn_ = 0, itemWriteOffTurn_ = 0, itemTransferTurn_ = 0;
    // Codes counted across companies.
    std::int64_t objBaixaCode_ = 0, encBemCode_ = 0;
    int bemCode_ = 0, bemCcCode_ = 0, cfgBemCode_ = 0, docCode_ = 0, controleBaixa_ = 0;

    // ------------------------------------------------------------ asset-object write-offs
    // Two write-offs recorded without a summary, a sale and a loss in 2024 at Matriz BH, so that
    // the written-off assets list shows records with and without their summary line. Written after
    // every other row of company 1, so no other row's code moves.
    void ShowcaseAssetObjectWriteOffs() {
        const auto& T = Templates();
        struct Caso {
            const Template* tmpl;
            const char* descr;
            int compra, baixa;
            std::int64_t value;
            int tipo;
        };
        // The cabinet of 1.320,00 at 10 % is charged 11,00 a month from June 2022 through April
        // 2024: 23 charges, 253,00, leaving a residual of 1.067,00.
        const Caso casos[] = {
            {&T[9], "Armário de aço com 2 portas (vendido sem sumária)", DaysFromCivil(2022, 5, 10),
             DaysFromCivil(2024, 4, 22), 132000, 1},
            {&T[5], "Máquina de solda MIG (perdida sem sumária)", DaysFromCivil(2023, 2, 14), DaysFromCivil(2024, 9, 3),
             1480000, 2},
        };
        for (const Caso& c : casos) {
            Rec r;
            r.ctb = ++ctbCode_;
            r.estab = 1;
            r.obj = ++objCode_;
            r.conta = c.tmpl->conta;
            r.item = r.obj;
            r.nf = 900100 + r.obj;  // no draw: company 2's random choices stay as they were
            r.date = c.compra;
            r.value = c.value;
            r.pct4 = AccountRate4(r.conta);
            r.cc = c.tmpl->cc.front();
            r.lf = c.tmpl->lf.front();
            r.baixado = true;
            // The tag uses the same 900100 + code as the document number.
            W(tObj_, {company_->code, r.obj, c.descr, "PAT-" + Pad(900100 + r.obj, 6), Val::Date(r.date),
                      Val::Money(r.value), r.qty, Val::Money(0), 1});
            WriteRec(r);
            WriteAlloc(tObjCc_, r.ctb, r.cc, 0, r.date, r.qty, r.value);
            WriteAlloc(tObjLf_, r.ctb, r.lf, 0, r.date, r.qty, r.value);
            const std::int64_t acc = ObjCharges(r, MonthOfDay(r.date) + 1, MonthOfDay(c.baixa), r.acum,
                                                MonthlyCharge(r.value, r.pct4), {{r.cc, r.value}}, {{r.lf, r.value}});
            // An empty summary, written as null.
            WriteObjBaixa(r, c.baixa, r.value, c.tipo, r.qty, false, std::string(), r.value - acc);
        }
    }
    // ------------------------------------------------------------ asset records that move in parts
    // Three assets of Matriz BH for the books by cost centre and location: one allocated from its
    // purchase to two cost centres; one whose cost centre splits over two destinations on
    // 31/07/2024; one sold in part on 30/04/2024 whose remaining unit moves to another cost centre
    // on 16/09/2024. Written after company 1's other records and drawing nothing from the
    // generator, so no other row of company 1 moves.
    Rec ShowcaseRecord(const Template& t, const char* descr, int date, std::int64_t value, int qty, int cc, int lf) {
        // Writes the object row and its one record, with no allocation rows; each caller writes
        // those, since each showcase allocates differently. Document number and tag come from the
        // code, with no draw.
        Rec r;
        r.ctb = ++ctbCode_;
        r.estab = 1;
        r.obj = ++objCode_;
        r.conta = t.conta;
        r.item = r.obj;
        r.nf = 900100 + r.obj;
        r.date = date;
        r.qty = qty;
        r.value = value;
        r.pct4 = AccountRate4(r.conta);
        r.cc = cc;
        r.lf = lf;
        W(tObj_, {company_->code, r.obj, descr, "PAT-" + Pad(900100 + r.obj, 6), Val::Date(date), Val::Money(value),
                  qty, Val::Money(0), 1});
        WriteRec(r);
        return r;
    }

    void ShowcaseAssetObjectMovements() {
        const auto& T = Templates();
        // Two desks of 4.800,00, one in centre 12 and one in 13 from their purchase on 14/02/2023:
        // 80,00 a month from March 2023, 40,00 to each centre.
        {
            const Rec r = ShowcaseRecord(T[7], "Mesas de escritório em L (dois centros de custo)",
                                         DaysFromCivil(2023, 2, 14), 960000, 2, 12, 12);
            // Two allocation rows of one unit each from the purchase date, so the record's own cc
            // field is not used for these rows.
            WriteAlloc(tObjCc_, r.ctb, 12, 0, r.date, 1, 480000);
            WriteAlloc(tObjCc_, r.ctb, 13, 0, r.date, 1, 480000);
            WriteAlloc(tObjLf_, r.ctb, 12, 0, r.date, 2, 960000);
            // 80,00 a month, split by the equal 480000 weights into 40,00 per centre. Accumulated
            // charges start at 0 because the purchase falls in the period.
            ObjCharges(r, MonthOfDay(r.date) + 1, kLastMonth, 0, MonthlyCharge(r.value, r.pct4),
                       {{12, 480000}, {13, 480000}}, {{12, 960000}});
        }
        // Three notebooks of 6.000,00 in centre 11 from 10/03/2023 (300,00 a month from April 2023);
        // on 31/07/2024 one goes to centre 12 and one to 13, the third stays: from August each
        // centre carries 100,00. The origin row keeps the unit that stayed.
        {
            const Rec r = ShowcaseRecord(T[16], "Notebooks da engenharia (divididos entre centros de custo)",
                                         DaysFromCivil(2023, 3, 10), 1800000, 3, 11, 12);
            const int move = DaysFromCivil(2024, 7, 31);
            WriteAlloc(tObjCc_, r.ctb, 11, 0, r.date, 1, 600000);
            // The moved units name centre 11 as origin; the origin row keeps the unit that stayed.
            WriteAlloc(tObjCc_, r.ctb, 12, 11, move, 1, 600000);
            WriteAlloc(tObjCc_, r.ctb, 13, 11, move, 1, 600000);
            WriteAlloc(tObjLf_, r.ctb, 12, 0, r.date, 3, 1800000);
            const std::int64_t q = MonthlyCharge(r.value, r.pct4);
            // Through July 2024, the whole 300,00 goes to centre 11.
            const std::int64_t acc =
                ObjCharges(r, MonthOfDay(r.date) + 1, MonthOfDay(move), 0, q, {{11, r.value}}, {{12, r.value}});
            // From August, the equal weights give 100,00 to each centre.
            ObjCharges(r, MonthOfDay(move) + 1, kLastMonth, acc, q, {{11, 600000}, {12, 600000}, {13, 600000}},
                       {{12, r.value}});
        }
        // Two MIG welders of 15.000,00 bought 08/06/2022 in centre 22 (250,00 a month from July
        // 2022); one sold on 30/04/2024 after 22 charges (5.500,00, half of it the sold unit's);
        // the other, charged 125,00 a month from May, moves to centre 23 on 16/09/2024. The origin
        // row keeps what did not move: the unit already sold.
        {
            Rec r = ShowcaseRecord(T[5], "Máquinas de solda MIG (venda parcial e remanejamento)",
                                   DaysFromCivil(2022, 6, 8), 3000000, 2, 22, 22);
            const int venda = DaysFromCivil(2024, 4, 30), move = DaysFromCivil(2024, 9, 16);
            WriteAlloc(tObjCc_, r.ctb, 22, 0, r.date, 1, 1500000);
            WriteAlloc(tObjCc_, r.ctb, 23, 22, move, 1, 1500000);
            WriteAlloc(tObjLf_, r.ctb, 22, 0, r.date, 2, 3000000);
            std::int64_t acc = ObjCharges(r, MonthOfDay(r.date) + 1, MonthOfDay(venda), 0,
                                          MonthlyCharge(r.value, r.pct4), {{22, r.value}}, {{22, r.value}});
            // Partial sale of one unit at 15.000,00. The residual is 15.000,00 less half of the
            // 5.500,00 charged: 12.250,00.
            WriteObjBaixa(r, venda, 1500000, 1, 1, true, "Venda parcial de 1 unidade(s)", 1500000 - acc / 2);
            // The remaining unit is charged on 15.000,00: 125,00 a month.
            const std::int64_t q = MonthlyCharge(1500000, r.pct4);
            // May to September 2024 still in centre 22, then October onward in centre 23.
            acc = ObjCharges(r, MonthOfDay(venda) + 1, MonthOfDay(move), acc, q, {{22, r.value}}, {{22, r.value}});
            ObjCharges(r, MonthOfDay(move) + 1, kLastMonth, acc, q, {{23, r.value}}, {{22, r.value}});
        }
    }

    // ------------------------------------------------------------ an item written off in two branches
    // Company 1's item bought on 05/02/2024 as two units, one in Matriz BH and one in Filial
    // Contagem (two allocations from the acquisition date, half the value each), charged from March;
    // the unit in Matriz is lost on 10/09/2024 and the one in Contagem sold on 20/09/2024, so that
    // the written-off items list shows one item in both branches. Written after every company, with
    // its random draws given back, so that no other row, code or draw moves.
    int numeroBemEmpresa1_ = 0;

    void ShowcaseItemWrittenOffInTwoBranches() {
        const Rng drawsBefore = rng_;
        // Run has left company_ at company 2. This switches back and continues company 1's item
        // numbers.
        company_ = &Companies().front();
        numeroBem_ = numeroBemEmpresa1_;
        const Template& t = Templates()[0];
        const int compra = DaysFromCivil(2024, 2, 5), perda = DaysFromCivil(2024, 9, 10),
                  venda = DaysFromCivil(2024, 9, 20);
        const std::int64_t value = 4000000;
        Item it = NewItem(++numeroBem_, 0, compra, value, 2, t, 90, 110, 2);
        // Two allocations of one unit each, 20.000,00 apiece. The second takes the value less the
        // first half, so an odd value would put the extra cent there.
        ItemAlloc matriz = NewAlloc(1, t.conta, t.cc.front(), t.lf.front(), compra, value / 2, 1);
        ItemAlloc filial = NewAlloc(2, t.conta, t.cc.front(), t.lf.front(), compra, value - value / 2, 1);
        // Opening rows would go to Matriz, but a 2024 purchase has none.
        WriteItem(it, "Prensa dobradeira (uma unidade por filial)", kBrands[rng_.Int(0, 9)], matriz,
                  SupplierFor(t.conta), false);
        // Each unit is charged on its half of every basis.
        auto metade = [&](bool primeira) {
            Item h = it;
            for (auto& b : h.b) {
                const std::int64_t v = primeira ? b.value / 2 : b.value - b.value / 2;
                b.q = DivRound(b.q * v, b.value);
                b.value = v;
            }
            return h;
        };
        Item um = metade(true), outro = metade(false);
        const int ev = MonthOfDay(perda);
        // Both units are charged from March to August 2024, the month before September, when both
        // write-offs fall.
        ItemCharges(um, matriz, MonthOfDay(compra) + 1, ev - 1);
        ItemCharges(outro, filial, MonthOfDay(compra) + 1, ev - 1);
        // Loss (2) at Matriz and sale (3) at Contagem, each carrying out its half's totals.
        ItemCarry(um, matriz, 2, perda, Accs(um));
        ItemCarry(outro, filial, 3, venda, Accs(outro));
        matriz.end = perda;
        filial.end = venda;
        WriteItemAlloc(matriz, it.bem);
        WriteItemAlloc(filial, it.bem);
        W(tBaixaBem_, {matriz.code, 2, Val::Date(perda), ++controleBaixa_, 1, "Perda do bem por avaria irreparável"});
        W(tBaixaBem_, {filial.code, 3, Val::Date(venda), ++controleBaixa_, 1, "Venda do bem a terceiros"});
        // A drawn buyer documents the 15.000,00 sale.
        NewDocument(rng_.Int(101, 103), venda, 1500000, "55", 1, it.bem);
        // Restoring the state also takes back the brand and document draws made here.
        rng_ = drawsBefore;
    }

    // ------------------------------------------------------------ items that move, split and leave in parts
    // Splits an item's bases by units: each piece carries its share of every basis (value, monthly
    // charge, accumulated charges), the last piece taking the remainders.
    std::vector<Item> Pieces(const Item& it, const std::vector<int>& units) {
        // Running totals per basis, so the last piece takes exactly what the others left.
        std::vector<Item> out;
        std::array<std::int64_t, 3> v{}, q{}, a{};
        for (std::size_t i = 0; i < units.size(); ++i) {
            Item p = it;
            p.qty = units[i];
            for (std::size_t k = 0; k < 3; ++k) {
                const Basis& w = it.b[k];
                Basis& b = p.b[k];
                const bool last = i + 1 == units.size();
                // In proportion to units over the item's quantity. A monthly charge of 125,00 over
                // three racks gives 41,67, 41,67 and 41,66, the last piece taking the remainder.
                b.value = last ? w.value - v[k] : DivRound(w.value * units[i], it.qty);
                b.q = last ? w.q - q[k] : DivRound(w.q * units[i], it.qty);
                b.acc = last ? w.acc - a[k] : DivRound(w.acc * units[i], it.qty);
                v[k] += b.value;
                q[k] += b.q;
                a[k] += b.acc;
            }
            // A piece's value is its fiscal basis value. Its code and number stay the item's, so
            // its rows name the same item.
            p.value = p.b[0].value;
            out.push_back(p);
        }
        return out;
    }

    // The allocation a piece of an item takes on date d, naming the allocation it came from; in
    // another establishment or account the piece's accumulated charges go with it (4 out, 5 in).
    ItemAlloc Successor(const Item& piece, const ItemAlloc& from, int d, int estab, int conta, int cc, int lf) {
        // The piece's value and units go to a new allocation that names `from` as origin.
        ItemAlloc n = NewAlloc(estab, conta, cc, lf, d, piece.value, piece.qty, from.code);
        // Within the same establishment and account nothing is carried. Otherwise each piece
        // carries its totals out of `from` and into the new place, and gets its own self-issued
        // transfer document.
        if (estab != from.estab || conta != from.conta) {
            ItemCarry(piece, from, 4, d, Accs(piece));
            ItemCarry(piece, n, 5, d, Accs(piece));
            NewDocument(company_->selfPerson, d, piece.value, "55", 3, piece.bem);
        }
        return n;
    }

    // Where a piece of an item stands after its allocation splits.
    struct Place {
        int estab = 0, conta = 0, cc = 0, lf = 0;
    };

    struct Parts {
        std::vector<Item> pieces;
        std::vector<ItemAlloc> allocs;
    };

    // Ends allocation `from` of item `it` on date d and splits the item by `units`, piece i taking a
    // new allocation at places[i] (see Successor); `from` is written with its end, the new
    // allocations are left to the caller, who charges, writes or writes them off.
    Parts SplitAt(const Item& it, ItemAlloc& from, int d, const std::vector<int>& units,
                  const std::vector<Place>& places) {
        // places needs at least one entry per unit count.
        Parts s;
        s.pieces = Pieces(it, units);
        for (std::size_t i = 0; i < s.pieces.size(); ++i) {
            const Place& to = places[i];
            s.allocs.push_back(Successor(s.pieces[i], from, d, to.estab, to.conta, to.cc, to.lf));
        }
        // The new allocations are created before `from` is written with its end date.
        from.end = d;
        WriteItemAlloc(from, it.bem);
        return s;
    }

    // Moves item `it` out of allocation `from` on date d in pieces (a transfer row for `from`),
    // each piece charged at its new place from d's month to the last.
    void MoveInParts(const Item& it, ItemAlloc& from, int d, const std::vector<int>& units,
                     const std::vector<Place>& places) {
        Parts s = SplitAt(it, from, d, units, places);
        // Charges up to the month before d are the caller's; the pieces start at d's month.
        W(tTransf_, {from.code, Val::Date(d)});
        for (std::size_t i = 0; i < s.pieces.size(); ++i) {
            ItemCharges(s.pieces[i], s.allocs[i], MonthOfDay(d), kLastMonth);
            WriteItemAlloc(s.allocs[i], it.bem);
        }
    }

    // Writes off a piece's allocation on date d (kind 2 loss, 3 sale) with its accumulated charges.
    void WriteOffPiece(const Item& piece, ItemAlloc& a, int tipo, int d) {
        // The piece's totals leave the allocation under the write-off kind, and the write-off row
        // counts the piece's units.
        ItemCarry(piece, a, tipo, d, Accs(piece));
        a.end = d;
        WriteItemAlloc(a, piece.bem);
        W(tBaixaBem_, {a.code, tipo, Val::Date(d), ++controleBaixa_, piece.qty,
                       tipo == 2 ? "Perda do bem por avaria irreparável" : "Venda do bem a terceiros"});
    }

    // Company 1's items for the books under movement (listed with their figures in db/README.md):
    // written after every other row, with their random draws given back, so no other row, code or
    // draw moves.
    void ShowcaseItemMovements() {
        const Rng drawsBefore = rng_;
        company_ = &Companies().front();
        const auto& T = Templates();
        const int matriz = 1, contagem = 2, betim = 3;
        auto item = [&](const Template& t, const char* descr, int date, std::int64_t value, int qty,
                        const ItemAlloc& first, std::size_t bases = 3) {
            // With bases 1, the corporate and fair-value bases are zeroed before WriteItem. Only
            // the fiscal configuration is then written, and only it is charged or carried. The
            // brand comes from the code, with no draw.
            Item it = NewItem(++numeroBem_, 0, date, value, qty, t, 90, 110, 2);
            if (bases == 1)
                for (std::size_t k = 1; k < 3; ++k) it.b[k].value = it.b[k].q = 0;
            WriteItem(it, descr, kBrands[it.bem % 10], first, SupplierFor(t.conta), false, bases);
            return it;
        };
        auto month = [](int d) { return MonthOfDay(d); };
        struct Bought {
            Item it;
            ItemAlloc o;
        };
        // An item bought on `compra` whole in one allocation, charged from the next month up to the
        // month before `evento`.
        auto bought = [&](const Template& t, const char* descr, int estab, int cc, int lf, int compra,
                          std::int64_t value, int qty, int evento) {
            // Charged through the month before the event; the caller handles the event month and
            // after.
            Bought b;
            b.o = NewAlloc(estab, t.conta, cc, lf, compra, value, qty);
            b.it = item(t, descr, compra, value, qty, b.o);
            ItemCharges(b.it, b.o, month(compra) + 1, month(evento) - 1);
            return b;
        };

        // A: two cabinets of 8.000,00 bought 15/02/2023, one in centre 12 and one in 13 (one
        // allocation each, same branch and account); the first lost on 11/03/2024, the second sold
        // on 28/03/2024, both after twelve charges (March 2023 to February 2024) of 66,67 and 66,66.
        {
            const Template& t = T[9];
            const int compra = DaysFromCivil(2023, 2, 15), perda = DaysFromCivil(2024, 3, 11),
                      venda = DaysFromCivil(2024, 3, 28);
            // Two allocations from the purchase date, one per centre, in the same establishment
            // and account.
            ItemAlloc a1 = NewAlloc(matriz, t.conta, 12, 12, compra, 800000, 1);
            ItemAlloc a2 = NewAlloc(matriz, t.conta, 13, 12, compra, 800000, 1);
            Item it = item(t, "Armário de aço (um por centro de custo, perdido e vendido)", compra, 1600000, 2, a1);
            // Each cabinet takes half of the 133,33 monthly charge: 66,67 and 66,66.
            std::vector<Item> p = Pieces(it, {1, 1});
            ItemCharges(p[0], a1, month(compra) + 1, month(perda) - 1);
            ItemCharges(p[1], a2, month(compra) + 1, month(venda) - 1);
            WriteOffPiece(p[0], a1, 2, perda);
            WriteOffPiece(p[1], a2, 3, venda);
            // Sale of the second cabinet, documented with buyer 101 for 5.500,00.
            NewDocument(101, venda, 550000, "55", 1, it.bem);
        }
        // B: three pallet racks of 5.000,00 bought 10/01/2023 in Matriz (125,00 a month from
        // February 2023, credit in 24 months of 625,00); on 31/05/2024 one goes to Filial Contagem
        // and one to Filial Betim, each with 625,00 of the 1.875,00 accumulated, one stays: from
        // May the pieces charge 41,67, 41,67 and 41,66.
        {
            const Template& t = T[10];
            const int compra = DaysFromCivil(2023, 1, 10), move = DaysFromCivil(2024, 5, 31);
            auto [it, o] = bought(t, "Estante porta-paletes (repartida entre três filiais)", matriz, 32, 23, compra,
                                  1500000, 3, move);
            // Through April 2024 the item has 15 charges of 125,00, 1.875,00 in all. Each piece
            // carries 625,00, and the two that leave Matriz carry it out and in.
            MoveInParts(it, o, move, {1, 1, 1},
                        {{matriz, t.conta, 32, 23}, {contagem, t.conta, 32, 23}, {betim, t.conta, 32, 23}});
            // The credit is on the whole item: rule 3 is 24 instalments of 625,00 from January
            // 2023.
            ItemCredits(it, 3, kLastMonth + 1);
        }
        // C: a compressor of 48.000,00 bought 20/04/2022 in Filial Betim, moved whole from account
        // 1201 to 1205 on 30/09/2023 with its accumulated charges.
        {
            ItemSpec s;
            s.estab = betim;
            s.tmpl = &T[3];
            s.descr = "Compressor de ar parafuso 40 HP (reclassificado para edificações)";
            s.date = DaysFromCivil(2022, 4, 20);
            s.value = 4800000;
            s.cc = 23;
            s.lf = 21;
            s.event = ItemEvent::Transfer;
            s.eventDate = DaysFromCivil(2023, 9, 30);
            // Only the account changes, so the totals are carried from 1201 to 1205 with a
            // self-issued transfer document.
            s.destConta = 1205;
            ItemUnit(s);
        }
        // D: four chairs of 1.200,00 bought 03/03/2023 in Filial Contagem, centre 11; on 15/07/2024
        // two of them move to centre 13.
        {
            const Template& t = T[8];
            const int compra = DaysFromCivil(2023, 3, 3), move = DaysFromCivil(2024, 7, 15);
            auto [it, o] = bought(t, "Cadeira ergonômica giratória (metade remanejada)", contagem, 11, 12, compra,
                                  480000, 4, move);
            // Same establishment and account: no carry, only a transfer row and two new
            // allocations of two chairs each.
            MoveInParts(it, o, move, {2, 2}, {{contagem, t.conta, 11, 12}, {contagem, t.conta, 13, 12}});
        }
        // E: two desktop computers of 4.500,00 bought 22/05/2023 in Matriz, location 11; on
        // 31/10/2024 one moves to location 12.
        {
            const Template& t = T[20];
            const int compra = DaysFromCivil(2023, 5, 22), move = DaysFromCivil(2024, 10, 31);
            auto [it, o] =
                bought(t, "Computador de mesa (um transferido de local)", matriz, 12, 11, compra, 900000, 2, move);
            MoveInParts(it, o, move, {1, 1}, {{matriz, t.conta, 12, 11}, {matriz, t.conta, 12, 12}});
        }
        // F: four MIG welders of 2.000,00 bought 06/04/2022 in Matriz (66,67 a month from May 2022);
        // one sold on 12/06/2024 after 25 charges: the allocation ends, the three kept units take a
        // new one and the sold unit one of its own, written off on the same day.
        {
            const Template& t = T[5];
            const int compra = DaysFromCivil(2022, 4, 6), venda = DaysFromCivil(2024, 6, 12);
            auto [it, o] =
                bought(t, "Máquina de solda MIG (uma de quatro vendida)", matriz, 22, 22, compra, 800000, 4, venda);
            const Place here{matriz, t.conta, 22, 22};
            // Both pieces stay in place, so the split itself carries nothing. 8.000,00 at 10 % is
            // 66,67 a month, 25 charges from May 2022 to May 2024.
            Parts s = SplitAt(it, o, venda, {3, 1}, {here, here});
            // The sold unit's own allocation is written off at once.
            WriteOffPiece(s.pieces[1], s.allocs[1], 3, venda);
            NewDocument(102, venda, 120000, "55", 1, it.bem);
            // The three kept units continue from June 2024.
            ItemCharges(s.pieces[0], s.allocs[0], month(venda), kLastMonth);
            WriteItemAlloc(s.allocs[0], it.bem);
        }
        // G: three notebooks of 5.000,00 bought 10/02/2023 in Matriz; one lost on 18/04/2024 (split
        // as in F); the two left move to Filial Betim on 30/11/2024.
        {
            const Template& t = T[16];
            const int compra = DaysFromCivil(2023, 2, 10), perda = DaysFromCivil(2024, 4, 18),
                      move = DaysFromCivil(2024, 11, 30);
            auto [it, o] = bought(t, "Notebook 14 polegadas (um perdido, dois transferidos)", matriz, 12, 12, compra,
                                  1500000, 3, perda);
            const Place here{matriz, t.conta, 12, 12};
            Parts s = SplitAt(it, o, perda, {2, 1}, {here, here});
            WriteOffPiece(s.pieces[1], s.allocs[1], 2, perda);
            // The kept pair is charged from April to October 2024, then moves whole to Betim with
            // its totals carried.
            ItemCharges(s.pieces[0], s.allocs[0], month(perda), month(move) - 1);
            MoveInParts(s.pieces[0], s.allocs[0], move, {2}, {{betim, t.conta, 12, 12}});
        }
        // H: a milling machine of 72.000,00 bought 12/09/2023 in Matriz with only the fiscal basis
        // configured (600,00 a month from October 2023); no corporate or fair-value configuration.
        {
            const Template& t = T[1];
            const int compra = DaysFromCivil(2023, 9, 12);
            ItemAlloc a = NewAlloc(matriz, t.conta, 21, 21, compra, 7200000, 1);
            // Only the fiscal basis: 72.000,00 at 10 % is 600,00 a month from October 2023.
            Item it = item(t, "Fresadora ferramenteira (só a base fiscal)", compra, 7200000, 1, a, 1);
            ItemCharges(it, a, month(compra) + 1, kLastMonth);
            WriteItemAlloc(a, it.bem);
        }
        // I: a printer of 3.000,00 bought 16/12/2022 in Matriz (50,00 a month from January 2023)
        // whose credit rule changed: twelve instalments of 100,00 on 1.200,00 in 2023, then from
        // January 2024 the depreciation rule on the 2.400,00 still to depreciate (50,00 a month,
        // 48 months).
        {
            const Template& t = T[18];
            const int compra = DaysFromCivil(2022, 12, 16);
            ItemAlloc a = NewAlloc(matriz, t.conta, 12, 11, compra, 300000, 1);
            Item it = item(t, "Impressora multifuncional laser (regra de crédito alterada)", compra, 300000, 1, a);
            ItemCharges(it, a, month(compra) + 1, kLastMonth);
            WriteItemAlloc(a, it.bem);
            const int m23 = MonthIndex(2023, 1), m24 = MonthIndex(2024, 1);
            // Two configurations for one item: rule 2 on 1.200,00 for 2023, then rule 6 on
            // 2.400,00 for 48 months from January 2024.
            W(tCfgDacon_, {it.bem, 2, Val::Date(FirstDayOfMonth(m23)), Val::Date(LastDayOfMonth(m23 + 11)),
                           Val::Money(120000), 12});
            W(tCfgDacon_, {it.bem, 6, Val::Date(FirstDayOfMonth(m24)), Val::Date(LastDayOfMonth(m24 + 47)),
                           Val::Money(240000), 48});
            for (int m = m23; m <= kLastMonth; ++m) {
                const bool before = m < m24;
                const std::int64_t quota = before ? 10000 : 5000;
                // Instalment numbers restart at 1 in January 2024. The quotas are fixed: 100,00,
                // then 50,00.
                W(tCredDacon_, {it.bem, Val::Date(FirstDayOfMonth(m)), before ? m - m23 + 1 : m - m24 + 1,
                                Val::Money(quota), Val::Money(Percent(quota, 16500)), Val::Money(Percent(quota, 76000)),
                                50, 50, Val::Rate(16500), Val::Rate(76000)});
            }
        }
        // J: a network switch of 6.000,00 bought 18/01/2023 in Matriz, location 13, moved whole to
        // location 11 on 31/08/2024.
        {
            ItemSpec s;
            s.estab = matriz;
            s.tmpl = &T[19];
            s.descr = "Switch gerenciável 48 portas (mudado de local)";
            s.date = DaysFromCivil(2023, 1, 18);
            s.value = 600000;
            s.cc = 12;
            s.lf = 13;
            s.event = ItemEvent::Transfer;
            s.eventDate = DaysFromCivil(2024, 8, 31);
            // Only the location changes, so nothing is carried. The allocation at 13 ends on
            // 31/08/2024, and the one at 11 is charged from August.
            s.destLf = 11;
            ItemUnit(s);
        }
        // Every draw made by these showcases is given back.
        rng_ = drawsBefore;
    }
};

}  // namespace

void Generate(Sink& sink, const SchemaStatements& schema, const Options& options) {
    // A scale below 1 is refused before any table is created.
    if (options.scale < 1) throw Error("a escala deve ser um inteiro positivo");
    // Tables are created before any row. The indexes reach Finish only after every row has been
    // written.
    sink.CreateTables(schema.tables);
    Generator g(sink, options);
    g.Run();
    sink.Finish(schema.indexes);
}

std::map<std::string, std::int64_t> CreateDemoDatabase(const std::string& target, const Options& options,
                                                       bool overwrite) {
    // The target text decides the backend. A PostgreSQL target gets the PostgreSQL dialect and a
    // sink given the schema's table names; anything else gets a SQLite sink, which receives the
    // overwrite flag.
    const bool pg = IsPostgresTarget(target);
    const SchemaStatements schema = SplitSchema(SchemaText(), pg ? Dialect::Postgres : Dialect::Sqlite);
    std::unique_ptr<Sink> sink = pg ? OpenPgSink(target, schema.tableNames) : OpenSqliteSink(target, overwrite);
    sink->log = options.log;
    try {
        Generate(*sink, schema, options);
    } catch (...) {
        // Any exception makes the sink abandon its work before the exception propagates, and
        // Finish is never reached.
        sink->Abandon();
        throw;
    }
    // Row count per table name.
    return sink->RowCounts();
}

}  // namespace demodb
