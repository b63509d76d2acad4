// The header and the items of an entry typed by hand.
#include "purchases/entrada/uentmanual.h"

#include <cmath>

#include "core/dm/transacao.h"
#include "core/dm/trava.h"
#include "core/dm/udm.h"
#include "core/dm/udm_sql.h"
#include "platform/fiscal/leiaute_sped.h"
#include "purchases/entrada/uentlista.h"

using namespace udm;

namespace {

// A quotient that is 0 where the divisor is 0 or the result is no finite number.
double Divide(double a, double b) {
  if (b == 0) return 0;
  double r = a / b;
  return std::isfinite(r) ? r : 0;
}

}  // namespace

std::string RecusaIdentificacaoNota(const std::string& serie, double numero) {
  // The series and the number go whole into the month's SPED file (register C100), which
  // carries no more than its fields admit: refused here, where they are typed.
  if (const int64_t maior = sped::TamanhoCampo("C100", "SER"); Length(serie) > maior)
    return "A série da nota, \"" + serie + "\", tem " + std::to_string(Length(serie)) +
           " caracteres; o arquivo SPED (registro C100) admite no máximo " + std::to_string(maior) + ".";
  const int digitos = sped::TamanhoCampo("C100", "NUM_DOC");
  double limite = 1;
  for (int i = 0; i < digitos; ++i) limite *= 10;
  if (digitos > 0 && (numero < 0 || numero >= limite))
    return "O número da nota, " + FormatFloat("0", numero) + ", não é um número de até " + std::to_string(digitos) +
           " algarismos, o que o arquivo SPED (registro C100) admite.";
  return "";
}

std::string GravaCapaEntrada(TCapaEntrada& c) {
  if (c.fil == 0) return "Filial não definida!!!";
  if (c.forCod == 0) return "Fornecedor não conhecido !!!";
  if (std::string e = RecusaIdentificacaoNota(c.serie, c.nota); !e.empty()) return e;
  const bool nova = c.ide == 0;
  std::string s = nova ? "insert into cdent000 set " : "update cdent000 set ";
  s += " EntFor=" + FormatFloat("######0", c.forCod) + ",EntCpe=" + FormatFloat("######0", c.forPes);
  // An existing entry changes branch below, with its items, titles and accumulators.
  s += ",EntFil=" + (nova ? std::to_string(c.fil) : std::string("EntFil"));
  const std::pair<const char*, double> valores[] = {{"EntVco", c.vco},   {"EntTot", c.tot},   {"EntBas", c.bas},
                                                    {"EntIcm", c.icm},   {"EntBasST", c.basST}, {"EntIcmST", c.icmST},
                                                    {"EntOut", c.out},   {"EntFrt", c.frt},   {"EntDes", c.des},
                                                    {"EntIpi", c.ipi}};
  for (const auto& [col, v] : valores) s += std::string(",") + col + "=" + Num("#######0.00", v);
  s += ",EntPed=" + FormatFloat("#######0", c.ped) + ",EntNot=" + FormatFloat("#######0", c.nota);
  s += ",EntTipLnc=" + QuotedStr(c.tipLnc.substr(0, 1)) + ",EntNotSer=" + QuotedStr(c.serie);
  s += ",EntTip=" + QuotedStr("N") + ",EntDat=" + Data(c.dat);
  if (!c.fat.empty()) s += ",EntFat=" + QuotedStr(c.fat);
  s += c.pedDat > 0 ? ",EntPedDt=" + Data(c.pedDat) : std::string(",EntPedDt=NULL");
  s += ",EntNotDt=" + Data(c.notDat > 0 ? c.notDat : c.dat);
  if (nova)
    s += ",EntUsu=" + QuotedStr(c.usu) + ",EntTipEnt=" + QuotedStr("M") + ",EntPrc=" + QuotedStr("N");
  else
    s += " where EntIde=" + std::to_string(c.ide) + " and EntPrc=" + QuotedStr("N");
  try {
    TTransacao t(*DM);
    std::string filAntiga;
    if (!nova) {
      // The header as it stands, locked: an entry processed meanwhile is neither changed nor moved.
      TTravaEntrada cab(t, c.ide);
      if (std::string recusa = cab.Recusa(); !recusa.empty()) return recusa;
      filAntiga = cab.Txt("EntFil");
    }
    if (!DM->FazGeral(s, 'E')) return "Erro na gravação da entrada, nada foi gravado !!!";
    if (nova) {
      c.ide = static_cast<int>(DM->dbQUIREL.LastInsertId());
    } else if (std::to_string(c.fil) != filAntiga) {
      std::string erro = TrocaFilialEntrada(c.ide, c.fil);
      if (!erro.empty()) return erro;
    }
    t.Commit();
  } catch (const std::exception&) {
    if (nova) c.ide = 0;
    return "Erro na gravação da entrada, nada foi gravado !!!";
  }
  return "";
}

TRateio TRateio::DaCapa(double vco, double frt, double out, double des) {
  return {Divide(frt, vco), Divide(out, vco), Divide(des, vco)};
}

double VendaSugerida(const TItemManual& v) { return v.cstVnd * (1 + v.lcr / 100); }

void CalculaTotal(TItemManual& v, const TRateio& r) {
  v.totEmb = v.cstEmb * v.qtd;
  // The shares follow the item's new gross value (not the one before this change).
  v.frt = v.totEmb * r.frt;
  v.out = v.totEmb * r.out;
  v.des = v.totEmb * r.des;
  v.cstUnt = Divide(v.cstEmb, v.emb);
  v.tot = v.totEmb + v.frt + v.out - v.des + v.ipi + v.icmST;
  v.cstVnd = Divide(v.tot, v.emb * v.qtd);
  v.vndSug = VendaSugerida(v);
}

void CalculaST(TItemManual& v) {
  v.basST = 0;
  v.icmST = 0;
  if (v.mva != 0) {
    v.basST = v.totEmb * (1 + v.mva / 100) + v.ipi;
    v.icmST = v.basST * v.alqST / 100 - v.valICM;
  }
}

void CalculaImpostos(TItemManual& v, const TRateio& r) {
  v.basICM = v.totEmb;
  if (v.alq != 0) v.valICM = v.basICM * v.alq / 100;
  CalculaST(v);
  CalculaTotal(v, r);
}

void DerivaMVA(TItemManual& v) {
  if (v.mva == 0 && v.basST != 0) v.mva = Divide(v.basST - v.totEmb, v.totEmb) * 100;
  v.icmST = v.basST * v.alqST / 100 - v.valICM;
}

double MarkupAtual(const TItemManual& v) { return Divide(v.vndAnt - v.cstVnd, v.cstVnd) * 100; }

std::string GravaItemManual(TGravaItem& g) {
  if (g.codint == 0) return "Produto não cadastrado...";
  const TItemManual& v = g.v;
  const std::string ide = std::to_string(g.ide), cod = std::to_string(g.codint);
  // Trying again helps after a lost connection or a record held elsewhere, not after a value the
  // server refused (already told, naming its field).
  const TVigiaFalha vigia(*DM);
  const std::string falha = "Erro na operação, tente novamente";
  try {
    TTransacao t(*DM);
    // An item joins or changes only while its entry is unprocessed; the lock also numbers the
    // items of two workstations adding to one entry one after the other.
    TTravaEntrada cab(t, g.ide);
    if (std::string recusa = cab.Recusa(); !recusa.empty()) return recusa;
    // The product next, as every writer of a document's items takes it: one deleted on another
    // workstation since the dialog looked it up takes no item, minimum stock, NCM or ST.
    if (std::string recusa = TTravaProduto(t, g.codint).Recusa(); !recusa.empty()) return recusa;
    int ite = g.ite;
    if (g.oque == 1) {
      if (!DM->FazInterno("select max(EntIte) as ite from cdent00d where EntIde=" + ide, 'A'))
        return vigia.Mensagem(falha);
      ite = Int(DM->qrInterno, "ite") + 1;
    }
    std::string s = g.oque == 1 ? "insert into cdent00d set" : "update cdent00d set";
    auto n3 = [](double x) { return Num("########0.000", x); };
    s += " EntIde=" + ide + ",EntIte=" + std::to_string(ite) + ",EntCod=" + FormatFloat("#######0", g.codint);
    s += ",EntQtd=" + Num("#########0.0000", v.qtd) + ",EntEmb=" + n3(v.emb) + ",EntCst=" + n3(v.cstUnt);
    s += ",EntBas=" + n3(v.basICM) + ",EntUnd=" + QuotedStr(g.und);
    // The rate goes where the rate belongs and the shop's ICMS code into its own column.
    s += ",EntAlq=" + n3(v.alq) + ",EntIcmCod=" + std::to_string(g.icmCod);
    s += ",EntBasICM=" + n3(v.basICM) + ",EntBasST=" + n3(v.basST) + ",EntIcmST=" + n3(v.icmST);
    s += ",EntAlqST=" + Num("###0.00", v.alqST) + ",EntMVA=" + n3(v.mva);
    s += ",EntICM=" + n3(v.valICM) + ",EntIPI=" + n3(v.ipi) + ",EntFrt=" + n3(v.frt) + ",EntOut=" + n3(v.out);
    s += ",EntDes=" + n3(v.des) + ",EntCstVnd=" + n3(v.cstVnd) + ",EntCstEmb=" + n3(v.cstEmb);
    s += ",EntTotEmb=" + n3(v.totEmb) + ",EntTot=" + n3(v.tot) + ",EntLcr=" + n3(v.lcr);
    s += ",EntVnd=" + Num("#######0.00", g.vnd) + ",EntVndEfe=" + Num("#######0.00", g.vnd);
    s += ",EntFil=" + std::to_string(g.fil) + ",EntVndSug=" + Num("#######0.00", v.vndSug);
    if (g.oque == 1)
      s += ",EntPrc=" + QuotedStr("N");
    else
      s += " where EntIde=" + ide + "  and EntIte=" + std::to_string(g.ite) + "  and EntPrc<>" + QuotedStr("S");
    if (!DM->FazGeral(s, 'E')) return vigia.Mensagem(falha);
    if (g.oque == 2 && DM->qrGeral.RowsAffected() == 0) {
      // Nothing changed, or the item was processed (or deleted) on another workstation meanwhile.
      DM->FazInterno("select EntPrc from cdent00d where EntIde=" + ide + "  and EntIte=" + std::to_string(g.ite), 'A');
      if (!TemLinha(DM->qrInterno) || Txt(DM->qrInterno, "EntPrc") == "S") return vigia.Mensagem(falha);
    }
    bool ok = DM->FazGeral("update cdpre00e set PreMin=" + n3(g.estMin) + " where PreCod=" + cod + "   and PreFil=" +
                               std::to_string(g.fil),
                           'E');
    if (ok && g.ncmEditado && !Trim(g.ncm).empty())
      ok = DM->FazGeral(" update cdpre000 set PreNcm=" + QuotedStr(Trim(g.ncm)) + " where PreCod=" + cod, 'E');
    if (ok && g.stEditado)
      ok = DM->FazGeral(" update cdpre000 set PreIST=" + Num("######0.00", v.alqST) + ",PreMva=" +
                            Num("######0.00", v.mva) + " where PreCod=" + cod,
                        'E');
    if (!ok) return vigia.Mensagem(falha);
    t.Commit();
    g.ite = ite;
  } catch (const std::exception&) {
    return vigia.Mensagem(falha);
  }
  return "";
}
