// The demo company must be consistent on both back-ends: figures that reconcile, the rules a
// report relies on (one row where the SQL expects one, dates that line up), and a few hand-worked
// figures of the fixed assets the generator always writes first.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "dataaccess/sql.h"
#include "demo.h"
#include "demo_databases.h"

namespace {

struct Check {
    const char* what;
    const char* sql;  // one row, one number
    double expected;
};

// Violations counted by SQL: each must be 0.
const Check kRules[] = {
    // ---------------------------------------------------------------- master data
    {"each company has exactly one fiscal-year row",
     "select count(*) from EMPRESA E where (select count(*) from CFGEMPRESAPAT F where F.CODIGOEMPRESA = "
     "E.CODIGOEMPRESA) <> 1",
     0},
    {"every analytic account has a synthetic ancestor",
     "select count(*) from PLANOESPEC A where A.TIPOCONTA = 2 and not exists (select 1 from PLANOESPEC P where "
     "P.CODIGOEMPRESA = A.CODIGOEMPRESA and P.TIPOCONTA = 1 and A.CLASSIFCONTA like P.CLASSIFCONTA || '.%')",
     0},
    {"every analytic cost centre has a synthetic ancestor",
     "select count(*) from CENTROCUSTO A where A.TIPOCENTROCUSTO = 2 and not exists (select 1 from CENTROCUSTO P "
     "where P.CODIGOEMPRESA = A.CODIGOEMPRESA and P.TIPOCENTROCUSTO = 1 and A.CLASSIFCENTROCUSTO like "
     "P.CLASSIFCENTROCUSTO || '.%')",
     0},
    {"every analytic location has a synthetic ancestor",
     "select count(*) from LOCALFISICO A where A.TIPOLOCALFISICO = 2 and not exists (select 1 from LOCALFISICO P "
     "where P.CODIGOEMPRESA = A.CODIGOEMPRESA and P.TIPOLOCALFISICO = 1 and A.CLASSIFLOCALFISICO like "
     "P.CLASSIFLOCALFISICO || '.%')",
     0},
    {"every company has the same chart",
     "select count(*) from PLANOESPEC A where exists (select 1 from EMPRESA E where E.CODIGOEMPRESA <> "
     "A.CODIGOEMPRESA and not exists (select 1 from PLANOESPEC B where B.CODIGOEMPRESA = E.CODIGOEMPRESA and "
     "B.CONTACTB = A.CONTACTB and B.CLASSIFCONTA = A.CLASSIFCONTA))",
     0},
    {"one accounting table per branch and analytic asset account",
     "select count(*) from ESTAB S join PLANOESPEC P on P.CODIGOEMPRESA = S.CODIGOEMPRESA and P.TIPOCONTA = 2 and "
     "P.CONTAIMOB = 1 where not exists (select 1 from TABELACTBPAT T where T.CODIGOEMPRESA = S.CODIGOEMPRESA and "
     "T.CODIGOESTAB = S.CODIGOESTAB and T.CONTACTB = P.CONTACTB)",
     0},
    {"every posting rule has its table header",
     "select count(*) from PATTABELACTBLCTO L where not exists (select 1 from PATTABELACTB T where T.CODIGOEMPRESA "
     "= L.CODIGOEMPRESA and T.CONTACTB = L.CONTACTB)",
     0},
    {"accounts named by the accounting tables exist and are not asset accounts (but the asset account itself)",
     "select count(*) from PATTABELACTBLCTO L where L.CONTACTBLCTO <> L.CONTACTB and not exists (select 1 from "
     "PLANOESPEC P where P.CODIGOEMPRESA = L.CODIGOEMPRESA and P.CONTACTB = L.CONTACTBLCTO and P.CONTAIMOB = 0)",
     0},

    // ---------------------------------------------------------------- asset records
    {"records use analytic asset accounts with a rate",
     "select count(*) from PATRIMONIOOBJCTB C where not exists (select 1 from PLANOESPEC P where P.CODIGOEMPRESA = "
     "C.CODIGOEMPRESA and P.CONTACTB = C.CONTACTB and P.TIPOCONTA = 2 and P.CONTAIMOB = 1 and P.TAXAENCARGO > 0 "
     "and P.TIPOENCARGO in (2, 3, 4))",
     0},
    {"allocations use analytic cost centres",
     "select count(*) from PATRIMONIOOBJCCUSTO A where not exists (select 1 from CENTROCUSTO P where "
     "P.CODIGOEMPRESA = A.CODIGOEMPRESA and P.CODIGOCENTROCUSTO = A.CODIGOCENTROCUSTO and P.TIPOCENTROCUSTO = 2)",
     0},
    {"allocations use analytic locations",
     "select count(*) from PATRIMONIOOBJLFISICO A where not exists (select 1 from LOCALFISICO P where "
     "P.CODIGOEMPRESA = A.CODIGOEMPRESA and P.CODIGOLOCALFISICO = A.CODIGOLOCALFISICO and P.TIPOLOCALFISICO = 2)",
     0},
    {"every asset has a record",
     "select count(*) from PATRIMONIOOBJ O where not exists (select 1 from PATRIMONIOOBJCTB C where "
     "C.CODIGOEMPRESA = O.CODIGOEMPRESA and C.CODIGOPATRIMONIOOBJ = O.CODIGOPATRIMONIOOBJ)",
     0},
    {"an asset's value is the sum of its original records",
     "select count(*) from PATRIMONIOOBJ O where abs(O.VALORPATRIMONIO - (select sum(C.VALORPATRIMONIO) from "
     "PATRIMONIOOBJCTB C where C.CODIGOEMPRESA = O.CODIGOEMPRESA and C.CODIGOPATRIMONIOOBJ = O.CODIGOPATRIMONIOOBJ "
     "and C.CODIGOPATRIMONIOOBJCTBORI is null)) > 0.005",
     0},
    {"every record has a cost-centre and a location row on its date",
     "select count(*) from PATRIMONIOOBJCTB C where not exists (select 1 from PATRIMONIOOBJCCUSTO A where "
     "A.CODIGOEMPRESA = C.CODIGOEMPRESA and A.CODIGOPATRIMONIOOBJCTB = C.CODIGOPATRIMONIOOBJCTB and A.DATALCTOPAT = "
     "C.DATALCTOPAT) or not exists (select 1 from PATRIMONIOOBJLFISICO A where A.CODIGOEMPRESA = C.CODIGOEMPRESA "
     "and A.CODIGOPATRIMONIOOBJCTB = C.CODIGOPATRIMONIOOBJCTB and A.DATALCTOPAT = C.DATALCTOPAT)",
     0},
    {"write-offs never exceed the record's value",
     "select count(*) from PATRIMONIOOBJCTB C where (select coalesce(sum(B.VALORBAIXA), 0) from PATRIMONIOOBJBAIXA B "
     "where B.CODIGOEMPRESA = C.CODIGOEMPRESA and B.CODIGOPATRIMONIOOBJCTB = C.CODIGOPATRIMONIOOBJCTB) > "
     "C.VALORPATRIMONIO + 0.005",
     0},
    {"a record is marked written off exactly when written off in full",
     "select count(*) from PATRIMONIOOBJCTB C where case when C.BAIXADO = '1' then 1 else 0 end <> case when "
     "abs(C.VALORPATRIMONIO - (select coalesce(sum(B.VALORBAIXA), 0) from PATRIMONIOOBJBAIXA B where "
     "B.CODIGOEMPRESA = C.CODIGOEMPRESA and B.CODIGOPATRIMONIOOBJCTB = C.CODIGOPATRIMONIOOBJCTB)) < 0.005 then 1 "
     "else 0 end",
     0},
    {"a write-off is not dated before its record",
     "select count(*) from PATRIMONIOOBJBAIXA B join PATRIMONIOOBJCTB C on C.CODIGOEMPRESA = B.CODIGOEMPRESA and "
     "C.CODIGOPATRIMONIOOBJCTB = B.CODIGOPATRIMONIOOBJCTB where B.DATABAIXA < C.DATALCTOPAT or B.QUANTIDADEBAIXA > "
     "C.QUANTIDADE",
     0},
    {"accumulated charges never exceed the value",
     "select count(*) from PATRIMONIOOBJCTB C where C.VALORENCARGOACUM + (select coalesce(sum(E.VALORENCARGO), 0) "
     "from PATRIMONIOENCCTB E where E.CODIGOEMPRESA = C.CODIGOEMPRESA and E.CODIGOPATRIMONIOOBJCTB = "
     "C.CODIGOPATRIMONIOOBJCTB) > C.VALORPATRIMONIO + 0.005",
     0},
    {"charges are in the record's account and start the month after its date",
     "select count(*) from PATRIMONIOENCCTB E join PATRIMONIOOBJCTB C on C.CODIGOEMPRESA = E.CODIGOEMPRESA and "
     "C.CODIGOPATRIMONIOOBJCTB = E.CODIGOPATRIMONIOOBJCTB where E.CONTACTB <> C.CONTACTB or E.DATAINICIAL <= "
     "C.DATALCTOPAT",
     0},
    {"cost-centre charges add up to each month's charge",
     "select count(*) from PATRIMONIOENCCTB E where abs(E.VALORENCARGO - (select coalesce(sum(X.VALORENCARGO), 0) "
     "from PATRIMONIOENCCCUSTO X where X.CODIGOEMPRESA = E.CODIGOEMPRESA and X.CODIGOPATRIMONIOOBJCTB = "
     "E.CODIGOPATRIMONIOOBJCTB and X.DATAINICIAL = E.DATAINICIAL and X.DATAFINAL = E.DATAFINAL)) > 0.005",
     0},
    {"location charges add up to each month's charge",
     "select count(*) from PATRIMONIOENCCTB E where abs(E.VALORENCARGO - (select coalesce(sum(X.VALORENCARGO), 0) "
     "from PATRIMONIOENCLFISICO X where X.CODIGOEMPRESA = E.CODIGOEMPRESA and X.CODIGOPATRIMONIOOBJCTB = "
     "E.CODIGOPATRIMONIOOBJCTB and X.DATAINICIAL = E.DATAINICIAL and X.DATAFINAL = E.DATAFINAL)) > 0.005",
     0},
    {"no split charge without its month's charge",
     "select (select count(*) from PATRIMONIOENCCCUSTO X where not exists (select 1 from PATRIMONIOENCCTB E where "
     "E.CODIGOEMPRESA = X.CODIGOEMPRESA and E.CODIGOPATRIMONIOOBJCTB = X.CODIGOPATRIMONIOOBJCTB and E.DATAINICIAL = "
     "X.DATAINICIAL)) + (select count(*) from PATRIMONIOENCLFISICO X where not exists (select 1 from "
     "PATRIMONIOENCCTB E where E.CODIGOEMPRESA = X.CODIGOEMPRESA and E.CODIGOPATRIMONIOOBJCTB = "
     "X.CODIGOPATRIMONIOOBJCTB and E.DATAINICIAL = X.DATAINICIAL))",
     0},
    {"no charge after the month of a full write-off",
     "select count(*) from PATRIMONIOENCCTB E join PATRIMONIOOBJCTB C on C.CODIGOEMPRESA = E.CODIGOEMPRESA and "
     "C.CODIGOPATRIMONIOOBJCTB = E.CODIGOPATRIMONIOOBJCTB where C.BAIXADO = '1' and E.DATAINICIAL > (select "
     "max(B.DATABAIXA) from PATRIMONIOOBJBAIXA B where B.CODIGOEMPRESA = C.CODIGOEMPRESA and "
     "B.CODIGOPATRIMONIOOBJCTB = C.CODIGOPATRIMONIOOBJCTB)",
     0},
    {"a transfer carries value, quantity, rate and accumulated charges to the new record",
     "select count(*) from PATRIMONIOOBJCTB N join PATRIMONIOOBJCTB O on O.CODIGOEMPRESA = N.CODIGOEMPRESA and "
     "O.CODIGOPATRIMONIOOBJCTB = N.CODIGOPATRIMONIOOBJCTBORI where N.TIPOENTRADA = 2 or O.BAIXADO <> '1' or "
     "N.CODIGOPATRIMONIOOBJ <> O.CODIGOPATRIMONIOOBJ or N.NUMEROITEM <> O.NUMEROITEM or N.NUMEROADICAO <> "
     "O.NUMEROADICAO or N.QUANTIDADE <> O.QUANTIDADE or N.PERCENTENCARGO <> O.PERCENTENCARGO or "
     "abs(N.VALORPATRIMONIO - O.VALORPATRIMONIO) > 0.005 or abs(N.VALORENCARGOACUM - O.VALORENCARGOACUM - (select "
     "coalesce(sum(E.VALORENCARGO), 0) from PATRIMONIOENCCTB E where E.CODIGOEMPRESA = O.CODIGOEMPRESA and "
     "E.CODIGOPATRIMONIOOBJCTB = O.CODIGOPATRIMONIOOBJCTB)) > 0.005 or not exists (select 1 from "
     "PATRIMONIOOBJBAIXA B where B.CODIGOEMPRESA = O.CODIGOEMPRESA and B.CODIGOPATRIMONIOOBJCTB = "
     "O.CODIGOPATRIMONIOOBJCTB and B.TIPOBAIXA = 3 and B.DATABAIXA = N.DATALCTOPAT)",
     0},
    {"an agglutination merges origins of its branch, written off on its date",
     "select count(*) from PATRIMONIOOBJGRUPO G join PATRIMONIOOBJCTB A on A.CODIGOEMPRESA = G.CODIGOEMPRESA and "
     "A.CODIGOPATRIMONIOOBJCTB = G.CODIGOPATRIMONIOOBJCTB join PATRIMONIOOBJCTB O on O.CODIGOEMPRESA = "
     "G.CODIGOEMPRESA and O.CODIGOPATRIMONIOOBJCTB = G.CODIGOPATRIMONIOOBJCTBORI where A.TIPOENTRADA <> 2 or "
     "O.CODIGOESTAB <> A.CODIGOESTAB or O.BAIXADO <> '1' or not exists (select 1 from PATRIMONIOOBJBAIXA B where "
     "B.CODIGOEMPRESA = O.CODIGOEMPRESA and B.CODIGOPATRIMONIOOBJCTB = O.CODIGOPATRIMONIOOBJCTB and B.TIPOBAIXA = 4 "
     "and B.DATABAIXA = A.DATALCTOPAT)",
     0},
    {"an agglutinated record's value and accumulated charges are its origins'",
     "select count(*) from PATRIMONIOOBJCTB A where A.TIPOENTRADA = 2 and (abs(A.VALORPATRIMONIO - (select "
     "sum(O.VALORPATRIMONIO) from PATRIMONIOOBJGRUPO G join PATRIMONIOOBJCTB O on O.CODIGOEMPRESA = G.CODIGOEMPRESA "
     "and O.CODIGOPATRIMONIOOBJCTB = G.CODIGOPATRIMONIOOBJCTBORI where G.CODIGOEMPRESA = A.CODIGOEMPRESA and "
     "G.CODIGOPATRIMONIOOBJCTB = A.CODIGOPATRIMONIOOBJCTB)) > 0.005 or abs(A.VALORENCARGOACUM - (select "
     "sum(O.VALORENCARGOACUM) from PATRIMONIOOBJGRUPO G join PATRIMONIOOBJCTB O on O.CODIGOEMPRESA = "
     "G.CODIGOEMPRESA and O.CODIGOPATRIMONIOOBJCTB = G.CODIGOPATRIMONIOOBJCTBORI where G.CODIGOEMPRESA = "
     "A.CODIGOEMPRESA and G.CODIGOPATRIMONIOOBJCTB = A.CODIGOPATRIMONIOOBJCTB) - (select "
     "coalesce(sum(E.VALORENCARGO), 0) from PATRIMONIOOBJGRUPO G join PATRIMONIOENCCTB E on E.CODIGOEMPRESA = "
     "G.CODIGOEMPRESA and E.CODIGOPATRIMONIOOBJCTB = G.CODIGOPATRIMONIOOBJCTBORI where G.CODIGOEMPRESA = "
     "A.CODIGOEMPRESA and G.CODIGOPATRIMONIOOBJCTB = A.CODIGOPATRIMONIOOBJCTB)) > 0.005)",
     0},
    {"credit bases stay within the value; credit assets bought in the period have a window",
     "select count(*) from PATRIMONIOOBJCTB C join PATRIMONIOOBJ O on O.CODIGOEMPRESA = C.CODIGOEMPRESA and "
     "O.CODIGOPATRIMONIOOBJ = C.CODIGOPATRIMONIOOBJ where C.DACONBASECALCULO > C.VALORPATRIMONIO + 0.005 or "
     "(O.DACONCREDITO between 2 and 6 and C.CODIGOPATRIMONIOOBJCTBORI is null and (C.DATAINICIALCRED is null or "
     "C.DATAFINALCRED < C.DATAINICIALCRED))",
     0},
    // Opening value + inclusions - write-offs = closing value, per company, for 2024; the closing
    // value is taken from the records still marked live.
    {"the asset value of 2024 reconciles per company",
     "select max(abs((select coalesce(sum(C.VALORPATRIMONIO), 0) from PATRIMONIOOBJCTB C where C.CODIGOEMPRESA = "
     "E.CODIGOEMPRESA and C.DATALCTOPAT < '2024-01-01') - (select coalesce(sum(B.VALORBAIXA), 0) from "
     "PATRIMONIOOBJBAIXA B where B.CODIGOEMPRESA = E.CODIGOEMPRESA and B.DATABAIXA < '2024-01-01') + (select "
     "coalesce(sum(C.VALORPATRIMONIO), 0) from PATRIMONIOOBJCTB C where C.CODIGOEMPRESA = E.CODIGOEMPRESA and "
     "C.DATALCTOPAT between '2024-01-01' and '2024-12-31') - (select coalesce(sum(B.VALORBAIXA), 0) from "
     "PATRIMONIOOBJBAIXA B where B.CODIGOEMPRESA = E.CODIGOEMPRESA and B.DATABAIXA between '2024-01-01' and "
     "'2024-12-31') - (select coalesce(sum(C.VALORPATRIMONIO - (select coalesce(sum(B.VALORBAIXA), 0) from "
     "PATRIMONIOOBJBAIXA B where B.CODIGOEMPRESA = C.CODIGOEMPRESA and B.CODIGOPATRIMONIOOBJCTB = "
     "C.CODIGOPATRIMONIOOBJCTB)), 0) from PATRIMONIOOBJCTB C where C.CODIGOEMPRESA = E.CODIGOEMPRESA and C.BAIXADO "
     "= '0'))) from EMPRESA E",
     0},

    // ---------------------------------------------------------------- asset items
    {"an item's first allocation starts on its acquisition date",
     "select count(*) from PATBEM B where not exists (select 1 from PATBEMCONTACONTABIL D where D.CODIGOBEM = "
     "B.CODIGOBEM and D.CODIGOORIGEM is null and D.DATAINICIAL = B.DATAAQUISICAO)",
     0},
    {"every item has its purchase document with issuer and model",
     "select count(*) from PATBEM B where not exists (select 1 from PATBEMDOCUMENTOFISCAL D join "
     "LCTODOCUMENTOFISCAL L on L.CODIGODOCUMENTOFISCAL = D.CODIGODOCUMENTOFISCAL join PESSOA P on P.CODIGOPESSOA = "
     "L.CODIGOPESSOA join MODELODOCUMENTOSPED M on M.CODIGOMODELO = L.CDMODELO where D.CODIGOBEM = B.CODIGOBEM and "
     "D.TIPODOCUMENTO = 0 and L.DATALCTO = B.DATAAQUISICAO)",
     0},
    {"main items are unique per number and group exists",
     "select count(*) from PATBEM B where not exists (select 1 from PATGRUPO G where G.CODIGOGRUPO = B.CODIGOGRUPO) "
     "or (B.ADICAO > 0 and not exists (select 1 from PATBEM M where M.CODIGOEMPRESA = B.CODIGOEMPRESA and "
     "M.NUMEROBEM = B.NUMEROBEM and M.ADICAO = 0))",
     0},
    // An item's credit rule may change: its configurations follow one another, never overlap.
    {"at most one credit configuration in force per item that is not excluded",
     "select count(*) from PATCFGDACON F join PATCFGDACON G on G.CODIGOBEM = F.CODIGOBEM and G.TIPODACONCREDITO "
     "<> 1 and (G.TIPODACONCREDITO <> F.TIPODACONCREDITO or G.DATAINICIAL <> F.DATAINICIAL) where "
     "F.TIPODACONCREDITO <> 1 and G.DATAINICIAL <= F.DATAFINAL and G.DATAFINAL >= F.DATAINICIAL",
     0},
    // The fiscal basis always; the corporate and fair-value ones at most once (one showcase item
    // has neither, and no charge under them).
    {"one fiscal configuration per item, at most one of each other basis",
     "select count(*) from PATBEM B where (select count(*) from PATCFGBEM F where F.CODIGOBEM = B.CODIGOBEM and "
     "F.TIPODEPRECIACAO = 1) <> 1 or (select count(*) from PATCFGBEM F where F.CODIGOBEM = B.CODIGOBEM and "
     "F.TIPODEPRECIACAO <> 1 and F.TIPOCONFIGURACAO = 1) > 1 or (select count(*) from PATCFGBEM F where "
     "F.CODIGOBEM = B.CODIGOBEM and F.TIPODEPRECIACAO <> 1 and F.TIPOCONFIGURACAO = 2) > 1",
     0},
    {"exactly one item lacks the corporate and fair-value bases, and it has no charge under them",
     "select abs(1 - (select count(*) from PATBEM B where not exists (select 1 from PATCFGBEM F where F.CODIGOBEM "
     "= B.CODIGOBEM and F.TIPODEPRECIACAO <> 1))) + (select count(*) from PATENCCONTACONTABIL E where not exists "
     "(select 1 from PATCFGBEM F where F.CODIGOBEM = E.CODIGOBEM and F.TIPODEPRECIACAO = E.TIPODEPRECIACAO and "
     "F.TIPOCONFIGURACAO = E.TIPOCONFIGURACAO))",
     0},
    // A transfer in part (or over two destinations) opens one successor per piece.
    {"a transfer closes its origin on the transfer date and opens its successors",
     "select count(*) from PATTRANSFBEMCONTACONTABIL T where not exists (select 1 from PATBEMCONTACONTABIL O where "
     "O.CODIGOBEMCONTACONTABIL = T.CODIGOBEMCONTACONTABIL and O.DATAFINAL = T.DATATRANSF) or (select count(*) from "
     "PATBEMCONTACONTABIL N where N.CODIGOORIGEM = T.CODIGOBEMCONTACONTABIL and N.DATAINICIAL = T.DATATRANSF) < 1",
     0},
    // What an allocation held goes on whole: its successors (moved pieces, the kept rest, a piece
    // written off in part) start on its last day and share its value and units.
    {"successors start when their origin ends and share its value and quantity",
     "select count(*) from PATBEMCONTACONTABIL O where exists (select 1 from PATBEMCONTACONTABIL N where "
     "N.CODIGOORIGEM = O.CODIGOBEMCONTACONTABIL) and (abs(O.VALOR - (select sum(N.VALOR) from PATBEMCONTACONTABIL "
     "N where N.CODIGOORIGEM = O.CODIGOBEMCONTACONTABIL)) > 0.005 or O.QUANTIDADE <> (select sum(N.QUANTIDADE) from "
     "PATBEMCONTACONTABIL N where N.CODIGOORIGEM = O.CODIGOBEMCONTACONTABIL) or exists (select 1 from "
     "PATBEMCONTACONTABIL N where N.CODIGOORIGEM = O.CODIGOBEMCONTACONTABIL and (O.DATAFINAL is null or "
     "N.DATAINICIAL <> O.DATAFINAL)) or exists (select 1 from PATBAIXABEMCONTACONTABIL B where "
     "B.CODIGOBEMCONTACONTABIL = O.CODIGOBEMCONTACONTABIL))",
     0},
    {"an allocation ends only by a transfer, a write-off, an agglutination or a split into successors",
     "select count(*) from PATBEMCONTACONTABIL D where D.DATAFINAL is not null and not exists (select 1 from "
     "PATTRANSFBEMCONTACONTABIL T where T.CODIGOBEMCONTACONTABIL = D.CODIGOBEMCONTACONTABIL) and not exists "
     "(select 1 from PATBAIXABEMCONTACONTABIL B where B.CODIGOBEMCONTACONTABIL = D.CODIGOBEMCONTACONTABIL) and not "
     "exists (select 1 from PATBEMAGLUTINACAO A where A.CODIGOBEM = D.CODIGOBEM and A.DATAAGLUTINACAO = "
     "D.DATAFINAL) and not exists (select 1 from PATBEMCONTACONTABIL N where N.CODIGOORIGEM = "
     "D.CODIGOBEMCONTACONTABIL)",
     0},
    {"a written-off allocation ends on the write-off date with no charge after it",
     "select count(*) from PATBAIXABEMCONTACONTABIL B join PATBEMCONTACONTABIL D on D.CODIGOBEMCONTACONTABIL = "
     "B.CODIGOBEMCONTACONTABIL where D.DATAFINAL is null or D.DATAFINAL <> B.DATABAIXA or B.TIPOBAIXA not in (2, 3, "
     "7) or exists (select 1 from PATENCCONTACONTABIL E join PATBEMCONTACONTABIL L on L.CODIGOBEMCONTACONTABIL = "
     "E.CODIGOBEMCONTACONTABIL where E.CODIGOBEM = D.CODIGOBEM and E.TIPOENCARGO = 1 and E.DATAFINAL > B.DATABAIXA "
     "and L.DATAFINAL <= B.DATABAIXA)",
     0},
    {"item charges are posted under the allocation in force",
     "select count(*) from PATENCCONTACONTABIL E join PATBEMCONTACONTABIL D on D.CODIGOBEMCONTACONTABIL = "
     "E.CODIGOBEMCONTACONTABIL where D.CODIGOBEM <> E.CODIGOBEM or D.CODIGOESTAB <> E.CODIGOESTAB or D.CONTACTB <> "
     "E.CONTACTB or (E.TIPOENCARGO = 1 and (E.DATAFINAL < D.DATAINICIAL or E.DATAINICIAL > D.DATAFINAL))",
     0},
    {"per item and basis the charge balance lies between zero and the basis value",
     "select count(*) from (select E.CODIGOBEM, E.TIPODEPRECIACAO, E.TIPOCONFIGURACAO, sum(case when E.TIPOENCARGO "
     "in (1, 5, 6) then E.VALOR else -E.VALOR end) S from PATENCCONTACONTABIL E group by E.CODIGOBEM, "
     "E.TIPODEPRECIACAO, E.TIPOCONFIGURACAO) X join PATCFGBEM F on F.CODIGOBEM = X.CODIGOBEM and F.TIPODEPRECIACAO "
     "= X.TIPODEPRECIACAO and F.TIPOCONFIGURACAO = X.TIPOCONFIGURACAO join PATBEM B on B.CODIGOBEM = X.CODIGOBEM "
     "where X.S < -0.005 or X.S > (case when F.TIPODEPRECIACAO = 1 then B.VALOR else F.VALORSOCIETARIO end) + "
     "0.005",
     0},
    {"written-off and agglutinated items end with no charge balance",
     "select count(*) from (select E.CODIGOBEM, E.TIPODEPRECIACAO, E.TIPOCONFIGURACAO, sum(case when E.TIPOENCARGO "
     "in (1, 5, 6) then E.VALOR else -E.VALOR end) S from PATENCCONTACONTABIL E where (E.CODIGOBEM in (select "
     "D.CODIGOBEM from PATBEMCONTACONTABIL D join PATBAIXABEMCONTACONTABIL B on B.CODIGOBEMCONTACONTABIL = "
     "D.CODIGOBEMCONTACONTABIL) and not exists (select 1 from PATBEMCONTACONTABIL D where D.CODIGOBEM = "
     "E.CODIGOBEM and D.DATAFINAL is null)) or E.CODIGOBEM in (select A.CODIGOBEM from PATBEMAGLUTINACAO A) group by "
     "E.CODIGOBEM, E.TIPODEPRECIACAO, E.TIPOCONFIGURACAO) X where abs(X.S) > 0.005",
     0},
    // Items written off in part keep the rest open.
    {"open allocations carry the value of the live items, less what was written off",
     "select abs((select coalesce(sum(D.VALOR), 0) from PATBEMCONTACONTABIL D where D.DATAFINAL is null) - (select "
     "coalesce(sum(B.VALOR), 0) from PATBEM B where not exists (select 1 from PATBEMAGLUTINACAO A where A.CODIGOBEM "
     "= B.CODIGOBEM)) + (select coalesce(sum(D.VALOR), 0) from PATBEMCONTACONTABIL D join PATBAIXABEMCONTACONTABIL "
     "X on X.CODIGOBEMCONTACONTABIL = D.CODIGOBEMCONTACONTABIL))",
     0},
    {"an agglutinated item's value is its components'",
     "select count(*) from PATBEM N where exists (select 1 from PATBEMAGLUTINACAO A where A.CODIGOBEMAGLUTINADO = "
     "N.CODIGOBEM) and abs(N.VALOR - (select sum(C.VALOR) from PATBEMAGLUTINACAO A join PATBEM C on C.CODIGOBEM = "
     "A.CODIGOBEM where A.CODIGOBEMAGLUTINADO = N.CODIGOBEM)) > 0.005",
     0},
    {"credits of a finished window add up to the base in as many instalments as months",
     "select count(*) from PATCFGDACON F where F.TIPODACONCREDITO in (2, 3, 4, 5, 8, 9) and F.DATAFINAL <= "
     "'2024-12-31' and not exists (select 1 from PATBEMCONTACONTABIL D join PATBAIXABEMCONTACONTABIL B on "
     "B.CODIGOBEMCONTACONTABIL = D.CODIGOBEMCONTACONTABIL where D.CODIGOBEM = F.CODIGOBEM) and (abs(F.BASECALCULO - "
     "(select coalesce(sum(C.QUOTAMENSAL), 0) from PATCREDITODACON C where C.CODIGOBEM = F.CODIGOBEM and C.PERIODO "
     "between F.DATAINICIAL and F.DATAFINAL)) > 0.005 or (select max(C.PARCELA) from PATCREDITODACON C where "
     "C.CODIGOBEM = F.CODIGOBEM and C.PERIODO between F.DATAINICIAL and F.DATAFINAL) <> F.PRAZOMESES)",
     0},
    {"monthly credits lie within their configuration's window",
     "select count(*) from PATCREDITODACON C where not exists (select 1 from PATCFGDACON F where F.CODIGOBEM = "
     "C.CODIGOBEM and F.TIPODACONCREDITO <> 1 and C.PERIODO between F.DATAINICIAL and F.DATAFINAL and C.PARCELA <= "
     "F.PRAZOMESES)",
     0},
};

// Hand-worked figures of the assets the generator always writes first for company 1.
const Check kShowcase[] = {
    // 120.000,00 at 10 % a year = 1.000,00 a month, April 2022 to December 2024: 33 months.
    {"asset 1: charges",
     "select sum(VALORENCARGO) from PATRIMONIOENCCTB where CODIGOEMPRESA = 1 and "
     "CODIGOPATRIMONIOOBJCTB = 1",
     33000.00},
    {"asset 1: charge rows",
     "select count(*) from PATRIMONIOENCCTB where CODIGOEMPRESA = 1 and "
     "CODIGOPATRIMONIOOBJCTB = 1",
     33},
    {"asset 1: cost-centre charges",
     "select sum(VALORENCARGO) from PATRIMONIOENCCCUSTO where CODIGOEMPRESA = 1 and "
     "CODIGOPATRIMONIOOBJCTB = 1 and CODIGOCENTROCUSTO = 21",
     33000.00},
    // 850,00 charged in full in the month after its purchase (June 2023).
    {"asset 2: the one charge",
     "select VALORENCARGO from PATRIMONIOENCCTB where CODIGOEMPRESA = 1 and "
     "CODIGOPATRIMONIOOBJCTB = 2 and DATAINICIAL = '2023-07-01'",
     850.00},
    // 60.000,00 at 10 % = 500,00 a month; June 2014 to December 2021 is 91 months = 45.500,00.
    {"asset 3: opening accumulated charges",
     "select VALORENCARGOACUM from PATRIMONIOOBJCTB where CODIGOEMPRESA = 1 "
     "and CODIGOPATRIMONIOOBJCTB = 3",
     45500.00},
    // January 2022 to August 2023 (the transfer month) = 20 months.
    {"asset 3: charges up to the transfer",
     "select sum(VALORENCARGO) from PATRIMONIOENCCTB where CODIGOEMPRESA = 1 "
     "and CODIGOPATRIMONIOOBJCTB = 3",
     10000.00},
    {"asset 3: transferred record's accumulated charges",
     "select VALORENCARGOACUM from PATRIMONIOOBJCTB where "
     "CODIGOEMPRESA = 1 and CODIGOPATRIMONIOOBJCTBORI = 3",
     55500.00},
    {"asset 3: transferred record's branch",
     "select CODIGOESTAB from PATRIMONIOOBJCTB where CODIGOEMPRESA = 1 and "
     "CODIGOPATRIMONIOOBJCTBORI = 3",
     2},
    // The remaining 4.500,00 in 9 months, September 2023 to May 2024.
    {"asset 3: charges after the transfer",
     "select sum(VALORENCARGO) from PATRIMONIOENCCTB where CODIGOEMPRESA = 1 "
     "and CODIGOPATRIMONIOOBJCTB = 4",
     4500.00},
    {"asset 3: charge rows after the transfer",
     "select count(*) from PATRIMONIOENCCTB where CODIGOEMPRESA = 1 and "
     "CODIGOPATRIMONIOOBJCTB = 4 and DATAINICIAL between '2023-09-01' and "
     "'2024-05-01'",
     9},
    // 90.000,00 at 20 % = 1.500,00 a month, February 2022 to February 2024 (the sale month): 25.
    {"asset 4: charges up to the sale",
     "select sum(VALORENCARGO) from PATRIMONIOENCCTB where CODIGOEMPRESA = 1 and "
     "CODIGOPATRIMONIOOBJCTB = 5",
     37500.00},
    {"asset 4: sale",
     "select VALORBAIXA from PATRIMONIOOBJBAIXA where CODIGOEMPRESA = 1 and CODIGOPATRIMONIOOBJCTB "
     "= 5 and TIPOBAIXA = 1 and DATABAIXA = '2024-02-15'",
     90000.00},
    // Modules of 30.000,00 (250,00 a month) and 20.000,00 (166,67 a month), 12 months each.
    {"agglutinated line: value",
     "select VALORPATRIMONIO from PATRIMONIOOBJCTB where CODIGOEMPRESA = 1 and "
     "CODIGOPATRIMONIOOBJCTB = 8",
     50000.00},
    {"agglutinated line: accumulated charges",
     "select VALORENCARGOACUM from PATRIMONIOOBJCTB where CODIGOEMPRESA = "
     "1 and CODIGOPATRIMONIOOBJCTB = 8",
     5000.04},
    // 416,67 a month, June 2023 to December 2024: 19 months.
    {"agglutinated line: charges",
     "select sum(VALORENCARGO) from PATRIMONIOENCCTB where CODIGOEMPRESA = 1 and "
     "CODIGOPATRIMONIOOBJCTB = 8",
     7916.73},
    // Item 1: 240.000,00; March 2022 to December 2024 = 34 months at 2.000,00, 1.200,00, 1.760,00.
    {"item 1: fiscal charges",
     "select sum(VALOR) from PATENCCONTACONTABIL where CODIGOBEM = 1 and TIPOENCARGO = 1 "
     "and TIPODEPRECIACAO = 1",
     68000.00},
    {"item 1: corporate charges",
     "select sum(VALOR) from PATENCCONTACONTABIL where CODIGOBEM = 1 and TIPOENCARGO = "
     "1 and TIPODEPRECIACAO <> 1 and TIPOCONFIGURACAO = 1",
     40800.00},
    {"item 1: fair-value charges",
     "select sum(VALOR) from PATENCCONTACONTABIL where CODIGOBEM = 1 and TIPOENCARGO = "
     "1 and TIPOCONFIGURACAO = 2",
     59840.00},
    // Twelve quotas of 20.000,00: PIS 1,65 % = 330,00 and COFINS 7,6 % = 1.520,00 each.
    {"item 1: credit quotas", "select sum(QUOTAMENSAL) from PATCREDITODACON where CODIGOBEM = 1", 240000.00},
    {"item 1: PIS credits", "select sum(VALORPIS) from PATCREDITODACON where CODIGOBEM = 1", 3960.00},
    {"item 1: COFINS credits", "select sum(VALORCOFINS) from PATCREDITODACON where CODIGOBEM = 1", 18240.00},
    {"item 1: its addition", "select VALOR from PATBEM where CODIGOEMPRESA = 1 and NUMEROBEM = 1 and ADICAO = 1",
     12000.00},
    // Item 3 (notebook): 100,00 a month; 14 months before the transfer on 01/04/2023, 21 after.
    {"item 3: accumulated charges carried out",
     "select sum(VALOR) from PATENCCONTACONTABIL where CODIGOBEM = 3 and "
     "TIPOENCARGO = 4 and TIPODEPRECIACAO = 1 and CODIGOESTAB = 1",
     1400.00},
    {"item 3: accumulated charges carried in",
     "select sum(VALOR) from PATENCCONTACONTABIL where CODIGOBEM = 3 and "
     "TIPOENCARGO = 5 and TIPODEPRECIACAO = 1 and CODIGOESTAB = 2",
     1400.00},
    {"item 3: charges in the new branch",
     "select sum(VALOR) from PATENCCONTACONTABIL where CODIGOBEM = 3 and "
     "TIPOENCARGO = 1 and TIPODEPRECIACAO = 1 and CODIGOESTAB = 2",
     2100.00},
    // Item 4 (pick-up): 3.000,00 a month; August-December 2021 opening, January 2022-February 2024.
    {"item 4: opening charges",
     "select VALOR from PATENCCONTACONTABIL where CODIGOBEM = 4 and TIPOENCARGO = 6 and "
     "TIPODEPRECIACAO = 1",
     15000.00},
    {"item 4: charges",
     "select sum(VALOR) from PATENCCONTACONTABIL where CODIGOBEM = 4 and TIPOENCARGO = 1 and "
     "TIPODEPRECIACAO = 1",
     78000.00},
    {"item 4: carried out by the sale",
     "select VALOR from PATENCCONTACONTABIL where CODIGOBEM = 4 and TIPOENCARGO = "
     "3 and TIPODEPRECIACAO = 1 and DATAFINAL = '2024-03-20'",
     93000.00},
    // Company 1's items and assets that move in part (db/README.md, "Events for the books").
    {"cabinet: the lost unit carries out twelve charges of 66,67",
     "select sum(E.VALOR) from PATENCCONTACONTABIL E join PATBEM B on B.CODIGOBEM = E.CODIGOBEM where B.DESCRISAO "
     "like '%(um por centro de custo, perdido e vendido)' and E.TIPOENCARGO = 2 and E.TIPODEPRECIACAO = 1",
     800.04},
    {"cabinet: the sold unit carries out twelve charges of 66,66",
     "select sum(E.VALOR) from PATENCCONTACONTABIL E join PATBEM B on B.CODIGOBEM = E.CODIGOBEM where B.DESCRISAO "
     "like '%(um por centro de custo, perdido e vendido)' and E.TIPOENCARGO = 3 and E.TIPODEPRECIACAO = 1",
     799.92},
    {"pallet racks: two thirds of 1.875,00 carried out of Matriz",
     "select sum(E.VALOR) from PATENCCONTACONTABIL E join PATBEM B on B.CODIGOBEM = E.CODIGOBEM where B.DESCRISAO "
     "like 'Estante porta-paletes (repartida%' and E.TIPOENCARGO = 4 and E.TIPODEPRECIACAO = 1 and E.CODIGOESTAB = 1",
     1250.00},
    {"pallet racks: 625,00 carried into each of Contagem and Betim",
     "select count(*) from PATENCCONTACONTABIL E join PATBEM B on B.CODIGOBEM = E.CODIGOBEM where B.DESCRISAO "
     "like 'Estante porta-paletes (repartida%' and E.TIPOENCARGO = 5 and E.TIPODEPRECIACAO = 1 and E.CODIGOESTAB in "
     "(2, 3) and E.VALOR = 625",
     2},
    {"pallet racks: three pieces of 5.000,00 from 31/05/2024",
     "select sum(D.VALOR) from PATBEMCONTACONTABIL D join PATBEM B on B.CODIGOBEM = D.CODIGOBEM where B.DESCRISAO "
     "like 'Estante porta-paletes (repartida%' and D.DATAINICIAL = '2024-05-31' and D.QUANTIDADE = 1 and D.VALOR = "
     "5000",
     15000.00},
    {"printer: twelve quotas of 100,00 under the first rule",
     "select sum(C.QUOTAMENSAL) from PATCREDITODACON C join PATBEM B on B.CODIGOBEM = C.CODIGOBEM where B.DESCRISAO "
     "like '%(regra de cr%dito alterada)' and C.PERIODO < '2024-01-01'",
     1200.00},
    {"printer: 50,00 a month in 2024 under the depreciation rule",
     "select sum(C.QUOTAMENSAL) from PATCREDITODACON C join PATBEM B on B.CODIGOBEM = C.CODIGOBEM where B.DESCRISAO "
     "like '%(regra de cr%dito alterada)' and C.PERIODO >= '2024-01-01'",
     600.00},
    {"milling machine: the fiscal basis only, 15 charges of 600,00",
     "select sum(E.VALOR) + 1000 * (select count(*) from PATCFGBEM F join PATBEM B on B.CODIGOBEM = F.CODIGOBEM "
     "where B.DESCRISAO like 'Fresadora ferramenteira (s%') from PATENCCONTACONTABIL E join PATBEM B on "
     "B.CODIGOBEM = E.CODIGOBEM where B.DESCRISAO like 'Fresadora ferramenteira (s%'",
     10000.00},
    {"welders: the unit sold in part leaves 15.000,00 less half of 22 charges of 250,00",
     "select B.VALORRESIDUAL from PATRIMONIOOBJBAIXA B join PATRIMONIOOBJCTB C on C.CODIGOEMPRESA = B.CODIGOEMPRESA "
     "and C.CODIGOPATRIMONIOOBJCTB = B.CODIGOPATRIMONIOOBJCTB join PATRIMONIOOBJ O on O.CODIGOEMPRESA = "
     "C.CODIGOEMPRESA and O.CODIGOPATRIMONIOOBJ = C.CODIGOPATRIMONIOOBJ where O.DESCRPATRIMONIO like 'M%quinas de "
     "solda MIG (venda parcial%'",
     12250.00},
    {"notebooks: from August 2024 each of three centres is charged 100,00 a month",
     "select sum(X.VALORENCARGO) from PATRIMONIOENCCCUSTO X join PATRIMONIOOBJCTB C on C.CODIGOEMPRESA = "
     "X.CODIGOEMPRESA and C.CODIGOPATRIMONIOOBJCTB = X.CODIGOPATRIMONIOOBJCTB join PATRIMONIOOBJ O on "
     "O.CODIGOEMPRESA = C.CODIGOEMPRESA and O.CODIGOPATRIMONIOOBJ = C.CODIGOPATRIMONIOOBJ where O.DESCRPATRIMONIO "
     "like 'Notebooks da engenharia%' and X.DATAINICIAL = '2024-12-01' and X.VALORENCARGO = 100",
     300.00},
};

double Scalar(korm::TConnection& conn, const std::string& sql) {
    korm::TnClientDataSet* ds = korm::ExecutarSQL(sql, {}, false, false, -1, "", &conn, true);
    const double v = ds->IsEmpty() ? -1.0 : ds->Fields(0).AsFloat();
    korm::DestruirSQL(ds);
    return v;
}

class DemoDatabase : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        if (GetParam() && demotest::PgDemo().empty()) GTEST_SKIP() << "VAEL_TEST_PG is not set";
        conn_ = demotest::Open(GetParam());
    }
    void RunChecks(const Check* checks, std::size_t n) {
        for (std::size_t i = 0; i < n; ++i) {
            SCOPED_TRACE(checks[i].what);
            try {
                EXPECT_NEAR(Scalar(*conn_, checks[i].sql), checks[i].expected, 0.005);
            } catch (const std::exception& e) {
                ADD_FAILURE() << e.what();
            }
        }
    }
    std::shared_ptr<korm::TConnection> conn_;
};

TEST_P(DemoDatabase, FollowsTheConsistencyRules) { RunChecks(kRules, std::size(kRules)); }

TEST_P(DemoDatabase, HasTheHandWorkedFigures) { RunChecks(kShowcase, std::size(kShowcase)); }

// PIS and COFINS are the row's rates of the month's quota, rounded to the cent, and the rates are
// one of the two regimes, 1,65 % and 7,6 % or 2,10 % and 9,65 % (checked in whole cents and
// hundredths of a percent, so no floating-point rounding of the database can hide a wrong cent).
TEST_P(DemoDatabase, CreditsAreRoundedToTheCent) {
    korm::TnClientDataSet* ds =
        korm::ExecutarSQL("select QUOTAMENSAL, VALORPIS, VALORCOFINS, ALIQUOTAPIS, ALIQUOTACOFINS from PATCREDITODACON",
                          {}, false, false, -1, "", conn_.get(), true);
    int rows = 0, rows210 = 0;
    for (ds->First(); !ds->Eof(); ds->Next(), ++rows) {
        const long long q = std::llround(ds->Fields(0).AsFloat() * 100);
        const long long pis = std::llround(ds->Fields(3).AsFloat() * 100);
        const long long cofins = std::llround(ds->Fields(4).AsFloat() * 100);
        EXPECT_TRUE((pis == 165 && cofins == 760) || (pis == 210 && cofins == 965)) << pis << " " << cofins;
        if (pis == 210) ++rows210;
        EXPECT_EQ(std::llround(ds->Fields(1).AsFloat() * 100), (q * pis * 2 + 10000) / 20000) << "quota " << q;
        EXPECT_EQ(std::llround(ds->Fields(2).AsFloat() * 100), (q * cofins * 2 + 10000) / 20000) << "quota " << q;
    }
    korm::DestruirSQL(ds);
    EXPECT_GT(rows, 0);
    EXPECT_GT(rows210, 0);
}

// History texts carry one "[DICTEXTO]" marker per "|" piece of the complement they go with.
TEST_P(DemoDatabase, HistoryMarkersMatchTheComplements) {
    auto markers = [](const std::string& s) {
        int n = 0;
        for (std::size_t p = s.find("[DICTEXTO]"); p != std::string::npos; p = s.find("[DICTEXTO]", p + 1)) ++n;
        return n;
    };
    auto pieces = [](const std::string& s) {
        return s.empty() ? 0 : 1 + static_cast<int>(std::count(s.begin(), s.end(), '|'));
    };
    std::vector<std::pair<std::string, std::string>> pairs = {
        {"L.CODIGOHISTCTB", "L.COMPLHISTCTB from PATTABELACTBLCTO L"}};
    for (const char* ev : {"DEBENC", "CREDENC", "REAVCUSTO", "VENDACUSTO", "PERDACUSTO", "BAIXAENC", "TRANSFENC",
                           "TRANSFCUSTO", "DEBITOPIS", "CREDITOPIS", "DEBITOCOFINS", "CREDITOCOFINS"})
        pairs.push_back(
            {std::string("T.CODIGOHISTCTB") + ev, std::string("T.COMPLHISTCTB") + ev + " from TABELACTBPAT T"});
    int checked = 0;
    for (const auto& [hist, rest] : pairs) {
        const std::string sql = "select H.DESCRHISTCTB, " + rest + " join HISTORICOCTB H on H.CODIGOHISTCTB = " + hist;
        korm::TnClientDataSet* ds = korm::ExecutarSQL(sql, {}, false, false, -1, "", conn_.get(), true);
        for (ds->First(); !ds->Eof(); ds->Next(), ++checked)
            EXPECT_EQ(markers(ds->Fields(0).AsString()), pieces(ds->Fields(1).AsString())) << sql;
        korm::DestruirSQL(ds);
    }
    EXPECT_GT(checked, 100);
}

INSTANTIATE_TEST_SUITE_P(Backends, DemoDatabase, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "PostgreSQL" : "SQLite"; });

// Same seed, same data: two runs give byte-identical SQLite dumps of every table's rows.
TEST(DemoGenerator, IsDeterministic) {
    const std::string a = demotest::SqliteDemo() + ".again";
    demodb::CreateDemoDatabase(a, demodb::Options{}, false);
    auto one = korm::OpenConnection(demotest::SqliteDemo());
    auto two = korm::OpenConnection(a);
    for (const char* table : {"PATRIMONIOOBJCTB", "PATRIMONIOENCCTB", "PATBEM", "PATENCCONTACONTABIL",
                              "PATCREDITODACON", "PATBEMGRUPODETALHE"}) {
        const std::string sql = std::string("select * from ") + table;
        korm::TnClientDataSet* x = korm::ExecutarSQL(sql, {}, false, false, -1, "", one.get(), true);
        korm::TnClientDataSet* y = korm::ExecutarSQL(sql, {}, false, false, -1, "", two.get(), true);
        ASSERT_EQ(x->RecordCount(), y->RecordCount()) << table;
        for (x->First(), y->First(); !x->Eof(); x->Next(), y->Next())
            for (int f = 0; f < x->FieldCount(); ++f)
                ASSERT_EQ(x->Fields(f).AsString(), y->Fields(f).AsString()) << table << " field " << f;
        korm::DestruirSQL(x);
        korm::DestruirSQL(y);
    }
    std::remove(a.c_str());
}

}  // namespace
