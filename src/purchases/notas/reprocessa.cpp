// Reprocessing of purchase entries: code conversions, the recalculation of one item and the walk
// over the entries, one transaction each.
#include "purchases/notas/reprocessa.h"

#include "core/dm/transacao.h"
#include "core/dm/trava.h"
#include "core/dm/udm.h"
#include "core/dm/udm_sql.h"
#include "core/pessoa/upessoa.h"
#include "nfe/nfe.h"
#include "purchases/entrada/uconfxml.h"
#include "purchases/entrada/uentprd.h"
#include "purchases/entrada/uentregras.h"

using namespace udm;

namespace {

// Whether `codigo` is one of the codes of a "5101#5102#" list. Whole codes are compared: a text
// search of "102#" would also find it inside "5102#", and an empty CFOP inside every list.
bool NaLista(const std::string& codigo, const char* lista) {
  std::string l(lista);
  size_t ini = 0;
  while (ini < l.size()) {
    size_t fim = l.find('#', ini);
    if (fim == std::string::npos) fim = l.size();
    if (!codigo.empty() && l.compare(ini, fim - ini, codigo) == 0) return true;
    ini = fim + 1;
  }
  return false;
}

bool Comeca(const std::string& s, const char* prefixo) { return s.rfind(prefixo, 0) == 0; }

bool UmDe(const std::string& s, std::initializer_list<const char*> l) {
  for (const char* x : l)
    if (s == x) return true;
  return false;
}

// The identification of an entry in the closing summary.
std::string Identifica(const TEntradaReprocesso& e) {
  return "IDENT " + FormatFloat("000000", e.ide) + " - NF " + std::to_string(e.nota) +
         (Trim(e.fornecedor).empty() ? "" : " - " + Trim(e.fornecedor));
}

std::string ErroItem(const std::string& nf, int ite, const std::string& dsc) {
  return "Erro de Reprocessamento :\r\nNF   : " + nf + "\r\nitem : " + std::to_string(ite) + " - " + dsc;
}

// Recalculates the loaded item and writes its CFOP, CST and accumulator share; false with the
// reasons when anything failed.
bool GravaItem(const TEntradaReprocesso& e, TEntPrd& item, const std::string& nf, std::vector<std::string>& motivos) {
  TAcumulado a = RecalculaItem(ItemFiscal(item));
  bool ok = a.ok;
  if (ok)
    ok = DM->FazGeral("update cdent00d set EntCFOP=" + QuotedStr(a.cfop) + ",EntIcmCST=" + QuotedStr(a.cst) +
                          " where EntIde=" + std::to_string(e.ide) + "   and EntIte=" + std::to_string(item.ite),
                      'E') &&
         DM->FazAcumNF(e.fil, e.ide, a.cst, a.cfop, a.alq, a.tot, a.bas, a.val, a.basST, a.valST, a.ipi, a.dsn) == 0;
  if (!ok) {
    if (!a.erro.empty()) motivos.push_back(a.erro);
    motivos.push_back(ErroItem(nf, item.ite, item.oDsc().empty() ? item.pDsc : item.oDsc()));
  }
  return ok;
}

// An entry with its archived XML: the document comes from the stored bytes.
bool ReprocessaXML(const TEntradaReprocesso& e, const std::string& xml, TPessoa& fornec, bool fornecLido,
                   std::vector<std::string>& motivos) {
  nfe::TNFe doc;
  std::string alertas;
  if (xml.empty()) {
    alertas = "nenhum XML arquivado";
  } else {
    try {
      // Read as the import read it: the elements of its tree, not text inside comments.
      alertas = doc.SetXMLString(TextoParaLeitor(xml));
    } catch (const std::exception& ex) {
      alertas = ex.what();
    }
  }
  if (!alertas.empty()) {
    motivos.push_back("O XML arquivado não pôde ser lido : " + alertas);
    return false;
  }
  TEntPrd item;
  item.SetEmit(&fornec);
  item.fil = e.fil;
  item.ide = e.ide;
  // The document's regime is the supplier's from now on, for this very entry too. A supplier
  // that could not be loaded is not saved (that would create a new one).
  if (fornecLido && fornec.ChecarCRT(doc.Emit.CRT) != 0 && fornec.grava() != 0) {
    motivos.push_back("O regime tributário do fornecedor não pôde ser gravado");
    return false;
  }
  item.EmitCrt = doc.Emit.CRT;
  if (DM->LimpaAcumNF(e.fil, e.ide) != 0) {
    motivos.push_back("Os acumuladores da entrada não puderam ser apagados");
    return false;
  }
  const std::string nf = std::to_string(doc.Ide.cNF);
  bool ok = true;
  for (int i = 0; i < doc.Det.Count(); ++i) {
    const nfe::TDetCollectionItem& det = doc.Det[i];
    const int ite = det.Prod.nItem;
    int r = item.CapturaOriginalBD(ite);
    if (r == -1) {
      // The supplier's row is rebuilt from the XML; the entry's own item stays as it is.
      item.ite = ite;
      item.CapturaOriginalXML(det);
      r = item.GravaOriginal();
    }
    if (r != 0) {
      motivos.push_back(ErroItem(nf, ite, det.Prod.xProd));
      ok = false;
      continue;
    }
    r = item.CapturaBD(ite);
    if (r == -1) continue;   // the entry has no such item (deleted from it): nothing to redo
    if (r != 0) {
      motivos.push_back(ErroItem(nf, ite, det.Prod.xProd));
      ok = false;
      continue;
    }
    if (!GravaItem(e, item, nf, motivos)) ok = false;
  }
  return ok;
}

// An entry typed by hand: its items' own values; only their CFOP and CST change.
bool ReprocessaManual(const TEntradaReprocesso& e, TPessoa& fornec, std::vector<std::string>& motivos) {
  TEntPrd item;
  item.SetEmit(&fornec);
  item.fil = e.fil;
  item.ide = e.ide;
  if (DM->LimpaAcumNF(e.fil, e.ide) != 0) {
    motivos.push_back("Os acumuladores da entrada não puderam ser apagados");
    return false;
  }
  std::vector<int> itens;
  if (!DM->FazGeral("select EntIte from cdent00d where EntIde=" + std::to_string(e.ide) + " order by EntIte", 'A')) {
    motivos.push_back("Os itens da entrada não puderam ser lidos");
    return false;
  }
  for (DM->qrGeral.First(); !DM->qrGeral.Eof(); DM->qrGeral.Next()) itens.push_back(Int(DM->qrGeral, "EntIte"));
  const std::string nf = std::to_string(e.nota);
  bool ok = true;
  for (int ite : itens) {
    if (item.CapturaBD(ite) != 0) {
      motivos.push_back(ErroItem(nf, ite, ""));
      ok = false;
      continue;
    }
    // The manual item dialog leaves the kind empty.
    if (Trim(item.tipEnt).empty()) item.tipEnt = "M";
    item.AcertaICMSLancManual();
    if (!GravaItem(e, item, nf, motivos)) ok = false;
  }
  return ok;
}

}  // namespace

std::string ConverteCST(const std::string& cst) {
  std::string r = cst.substr(0, 2);
  if (r == "10" || r == "30" || r == "70") r = "60";
  return r;
}

std::string ConverteCSOSN(const std::string& csosn, const std::string& cfop) {
  static const std::pair<const char*, const char*> tabela[] = {
      {"101", "00"}, {"102", "40"}, {"103", "40"}, {"201", "60"}, {"202", "60"},
      {"203", "60"}, {"300", "41"}, {"400", "40"}, {"500", "60"}, {"900", "90"}};
  std::string r = "00";
  const std::string c = Trim(csosn);
  for (const auto& [de, para] : tabela)
    if (c == de) r = para;
  const std::string f = Trim(cfop);
  if (UmDe(f, {"5401", "5403", "5405"})) r = "60";
  if (UmDe(f, {"5101", "5102"})) r = "00";
  return r;
}

std::string ConverteCFOP(const std::string& cfop, const std::string& cst, const std::string& tipIte) {
  struct Grupo {
    const char* codigos;
    const char* cfop;
    const char* st;       // when the converted CST is "60"
    const char* uso;      // item type "02" or "07"
    const char* ativo;    // item type "08"
  };
  static const Grupo grupos[] = {
      {"5103#5104#5105#5106#", "1102", "1403", nullptr, nullptr},
      {"5101#5102#5120#", "1102", nullptr, "1556", "1551"},
      {"5201#5202#", "1202", nullptr, nullptr, nullptr},
      {"5401#5402#5403#5405#", "1403", nullptr, "1407", "1406"},
      {"5410#5411#5412#5413#", "1411", nullptr, nullptr, nullptr},
      {"5652#5655#5656#", "1652", nullptr, nullptr, nullptr},
      {"5910#", "1910", nullptr, nullptr, nullptr},
      {"5911#", "1911", nullptr, nullptr, nullptr},
      {"5915#", "1915", nullptr, nullptr, nullptr},
      {"5916#", "1916", nullptr, nullptr, nullptr},
      {"5929#", "1949", nullptr, nullptr, nullptr},
      {"5949#", "1949", nullptr, nullptr, nullptr},
      {"6101#6102#", "2102", nullptr, "2556", "2551"},
      {"6103#6104#6105#6106#", "2102", "2403", nullptr, nullptr},
      {"6201#6202#", "2202", nullptr, nullptr, nullptr},
      {"6401#6402#6403#6404#", "2403", nullptr, "2407", "2406"},
      {"6410#6411#6412#6413#", "2411", nullptr, nullptr, nullptr},
      {"6652#6655#6656#", "2652", nullptr, nullptr, nullptr},
      {"6910#", "2910", nullptr, nullptr, nullptr},
      {"6911#", "2911", nullptr, nullptr, nullptr},
      {"6915#", "2915", nullptr, nullptr, nullptr},
      {"6916#", "2916", nullptr, nullptr, nullptr},
      {"6949#", "2949", nullptr, nullptr, nullptr},
  };
  std::string r;
  for (const Grupo& g : grupos) {
    if (!NaLista(cfop, g.codigos)) continue;
    r = g.cfop;
    if (g.st && cst == "60") r = g.st;
    if (g.uso && (tipIte == "02" || tipIte == "07")) r = g.uso;
    if (g.ativo && tipIte == "08") r = g.ativo;
  }
  return r;
}

TItemFiscal ItemFiscal(const TEntPrd& item) {
  TItemFiscal f;
  f.regime = nfe::CRTToStr(item.EmitCrt);
  f.manual = item.tipEnt == "M";
  f.oIcmCST = item.oIcmCST;
  f.oCFOP = item.oCFOP;
  f.cIcmCST = item.cIcmCST;
  f.cIcmCFOP = item.cIcmCFOP;
  f.pNCM = item.pNCM;
  f.pTipIte = item.pTipIte;
  f.bas = item.cIcmBas;
  f.alq = item.cIcmAlq;
  f.val = item.cIcmVal;
  f.basST = item.cIcmBasST;
  f.valST = item.cIcmValST;
  // An entry imported before the note's ST was kept in the entry's own fields has it only in the
  // supplier's copy: its accumulators take it from there.
  if (item.tipEnt != "M" && f.valST == 0 && item.oIcmValST != 0) {
    f.basST = item.oIcmBasST;
    f.valST = item.oIcmValST;
  }
  f.desonerado = item.cIcmDeson;
  f.valor = item.cCTot();
  if (f.manual) {
    f.outras = item.cIcmValST + item.cFrt() + item.cOut();
    f.ipi = item.cIpi();
    f.desconto = item.cDes();
  } else {
    // An imported item's other costs already hold the note's ST value (vICMSST): adding its ST
    // value again would count the tax twice in the operation's value.
    f.outras = item.cIcmOut();
    f.ipi = item.cIpiVal();
    f.desconto = item.cIcmDes();
  }
  return f;
}

TAcumulado RecalculaItem(const TItemFiscal& f) {
  TAcumulado a;
  std::string cst;
  if (f.manual)
    cst = f.cIcmCST;
  else if (f.regime == "1")
    cst = ConverteCSOSN(f.oIcmCST, Trim(f.oCFOP));
  else
    cst = ConverteCST(f.oIcmCST);
  const bool cestaBasica = Comeca(f.pNCM, "07133") || Comeca(f.pNCM, "1006");
  a.cst = cestaBasica ? "40" : cst;
  // The CFOP before conversion: the supplier's for an imported item, the item's own for a manual one.
  const std::string origem = Trim(f.manual ? f.cIcmCFOP : f.oCFOP);
  a.cfop = f.manual ? f.cIcmCFOP : ConverteCFOP(origem, cst, f.pTipIte);
  if (Trim(a.cfop).empty()) {
    a.ok = false;
    a.erro = "CFOP não tratada : " + origem;
    return a;
  }
  double valor = f.valor, desconto = f.desconto;
  if (origem != "5929") {
    if (f.regime == "2" || f.regime == "3") {
      if (cst != "60") {
        a.bas = f.bas;
        a.alq = f.alq;
        a.val = f.val;
      }
      a.basST = f.basST;
      a.valST = f.valST;
    } else {
      if (!UmDe(cst, {"40", "41", "60"})) a.alq = f.alq;
      if (a.alq != 0) {
        a.bas = f.bas;
        a.val = f.val;
        const double calculado = ArredondaABNT(a.alq / 100 * a.bas, 2);
        if (calculado < a.val) a.val = calculado;
      }
    }
    if (cestaBasica) a.bas = a.alq = a.val = a.basST = a.valST = 0;
  } else {
    // A note that repeats a sale already on a fiscal coupon: no value of its own.
    valor = 0;
    desconto = 0;
    a.cst = f.regime == nfe::CRTToStr(nfe::crtRegimeNormal) ? "90" : "900";
  }
  if (UmDe(f.pTipIte, {"02", "07", "08"})) a.bas = a.alq = a.val = a.basST = a.valST = 0;
  a.ipi = f.ipi;
  a.dsn = f.desonerado;
  a.tot = valor + f.outras + f.ipi - desconto;
  return a;
}

TReprocesso ReprocessaEntrada(const TEntradaReprocesso& listada, std::vector<std::string>& motivos) {
  // A read that failed with the connection (the supplier's, a new connection that could not be
  // made) is that loss too, not a reason of the entry.
  const TVigiaConexao vigia(*DM);
  try {
    TTransacao t(*DM);
    // The entry as it stands, locked until its items are redone: one deleted or moved to another
    // branch since the list was loaded is not redone from the list's rows; its supplier and
    // archive are read again under the lock (another workstation may have replaced its XML).
    TTravaEntradaNaFilial cab(t, listada.ide, listada.fil, "EntFil,EntFor");
    if (std::string recusa = cab.Recusa(); !recusa.empty()) {
      if (t.ConexaoPerdida() || vigia.Perdida()) throw EConexaoPerdida();
      motivos.push_back(recusa);
      return cab.Lida() ? TReprocesso::Mudou : TReprocesso::Mantida;
    }
    TEntradaReprocesso e = listada;
    e.forCod = static_cast<int>(cab.Int("EntFor"));
    if (!t.Abre("select EntAut,EntXml from cdent00x where EntFil=" + std::to_string(e.fil) +
                " and EntIde=" + std::to_string(e.ide))) {
      if (t.ConexaoPerdida() || vigia.Perdida()) throw EConexaoPerdida();
      motivos.push_back("O XML arquivado da entrada não pôde ser lido; a entrada ficou como estava");
      return TReprocesso::Mantida;
    }
    const bool arquivada = TemLinha(DM->qrGeral);
    const std::string aut = arquivada ? Trim(Txt(DM->qrGeral, "EntAut")) : "";
    const std::string xml = arquivada ? DM->qrGeral.FieldByName("EntXml").AsString() : "";
    TPessoa fornec;
    fornec.PFC = "F";
    const bool lido = fornec.buscaCod(e.forCod) == 0;
    const bool comXml = aut == "S" || aut == "N";
    std::vector<std::string> porque;
    const bool ok = comXml ? ReprocessaXML(e, xml, fornec, lido, porque) : ReprocessaManual(e, fornec, porque);
    // Every statement after the loss failed too: that is one fact, not an error of each item.
    if (t.ConexaoPerdida() || vigia.Perdida()) throw EConexaoPerdida();
    motivos.insert(motivos.end(), porque.begin(), porque.end());
    if (!ok) return TReprocesso::Mantida;   // undone as the unit ends
    if (!t.Ok()) {
      motivos.push_back("A gravação falhou; a entrada ficou como estava");
      return TReprocesso::Mantida;
    }
    t.Commit();
    return TReprocesso::Refeita;
  } catch (const EConexaoPerdida&) {
    throw;
  } catch (const EDatabaseError& ex) {
    if (ConnectionLostError(ex.ErrorCode) || vigia.Perdida()) throw EConexaoPerdida();
    motivos.push_back(std::string("A gravação falhou; a entrada ficou como estava : ") + ex.what());
    return TReprocesso::Mantida;
  } catch (const std::exception& ex) {
    if (vigia.Perdida()) throw EConexaoPerdida();
    motivos.push_back(std::string("A gravação falhou; a entrada ficou como estava : ") + ex.what());
    return TReprocesso::Mantida;
  }
}

TResultadoReprocesso ReprocessaEntradas(const std::vector<TEntradaReprocesso>& entradas,
                                        const std::function<void(int, int)>& progresso) {
  TResultadoReprocesso r;
  const int n = static_cast<int>(entradas.size());
  if (progresso) progresso(0, n);
  for (int i = 0; i < n; ++i) {
    std::vector<std::string> motivos;
    TReprocesso feito = TReprocesso::Mantida;
    try {
      feito = ReprocessaEntrada(entradas[i], motivos);
    } catch (const EConexaoPerdida&) {
      // The entries after it would only fail the same way.
      r.perdidaEm = Identifica(entradas[i]);
      break;
    }
    if (feito == TReprocesso::Refeita) {
      ++r.refeitas;
    } else {
      std::string linha = Identifica(entradas[i]);
      for (const std::string& m : motivos) linha += "\r\n" + m;
      (feito == TReprocesso::Mudou ? r.mudadas : r.mantidas).push_back(linha);
    }
    if (progresso) progresso(i + 1, n);
  }
  return r;
}

std::string ResumoReprocesso(const TResultadoReprocesso& r) {
  std::string s;
  if (!r.perdidaEm.empty())
    s = std::string(kConexaoPerdida) + " da entrada " + r.perdidaEm + " em diante.\r\nReprocessamento interrompido.\r\n";
  else
    s = "Reprocessamento concluído.\r\n";
  s += "Entradas reprocessadas : " + std::to_string(r.refeitas) +
       "\r\nEntradas mantidas como estavam : " + std::to_string(r.mantidas.size());
  if (!r.mudadas.empty())
    s += "\r\nEntradas que mudaram em outra estação, não reprocessadas : " + std::to_string(r.mudadas.size());
  for (const auto* lista : {&r.mantidas, &r.mudadas})
    for (const std::string& m : *lista) s += "\r\n\r\n" + m;
  return s;
}
