/*
 * Supplies the NF-e issue screens with combo keys, header and item SQL, link texts and settings,
 * and runs the writes that need the note's row locked. Those writes take the same path: start a
 * failure watcher, open a transaction, lock and read the note, let its current state refuse the
 * change, write, then confirm. An empty string means done, and other results are text for the
 * operator. A return before the confirm leaves nothing written, so each refusal or failed
 * statement can simply return its message.
 */
#include "fiscal/emissao/comuns.h"

#include <memory>

#include "core/dm/transacao.h"
#include "core/dm/trava.h"
#include "core/dm/udm.h"
#include "core/dm/udm_sql.h"
#include "core/dm/uobj.h"
#include "core/dm/ufillcmb.h"
#include "nfe/componente.h"
#include "platform/rtl/inifiles.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/stdctrls.h"

using namespace udm;

void AdicionaItem(TComboBox& cmb, const std::string& texto, int chave, const std::string& chaveTexto) {
  // The position comes from Add, not from the item count, so the key lands on the row just added
  // wherever the list put it.
  int i = cmb.Items.Add(texto);
  cmb.Items.SetObject(i, std::make_shared<TGener>(chave, chaveTexto));
}

// A result of 0 can also be a real key of 0, so callers that use such a key must tell the two
// apart by the index.
int ChaveInt(const TComboBox& cmb, int indice) {
  const TGener* g = GenerDoItem(cmb, indice);
  return g ? g->ipar() : 0;
}

std::string ChaveTexto(const TComboBox& cmb, int indice) {
  const TGener* g = GenerDoItem(cmb, indice);
  return g ? g->spar() : std::string();
}

// Names the dataset lacks are skipped, so one list of fields can serve queries with different
// columns.
void FormataCampos(TDataSet& d, std::initializer_list<const char*> campos, const std::string& formato) {
  for (const char* c : campos)
    if (TField* f = d.FindField(c)) f->DisplayFormat = formato;
}

// The lookups are outer joins, so a header whose nature, city or status has no row still comes
// back, with those texts null.
std::string SqlCapa() {
  // NotEst is the city's state: the header's own column of that name is not written.
  return "select n.NotFil,n.NotOrd,n.NotNum,n.NotSer,n.NotMod,n.NotcNF,n.NotcDV,n.NotID,n.NotNfe,n.NotSta,n.NotDat,"
         "n.NotDte,n.NotDtEmi,n.NotEmi,n.NotUsuInc,n.NotImp,n.NotNat,n.NotObs,n.NotCod,n.NotRaz,n.NotCGC,n.NotIns,n.NotInsMun,"
         "n.NotEnd,n.NotEndNum,n.NotBai,n.NotCep,n.NotMunIBGE,n.NotTel,n.NotEma,n.NotVco,n.NotBas,n.NotIcm,n.NotBasST,"
         "n.NotIcmST,n.NotAlqICM,n.NotIpi,n.NotFrt,n.NotFrtCod,n.NotDsc,n.NotOut,n.NotPisTot,n.NotCofTot,n.NotTot,"
         "n.NotPrt,n.NotPes,n.NotE_S,n.NotTipPes,n.NotCnt,n.NotCFn,n.NotOpr,n.NotCpe,n.NotAmb,t.TipDsc as NotNatDsc,"
         "t.TipTnf as NotNatTip,c.CidNom as NotMun,c.CidEst as NotEst,c.CidEstIBGE as NotEstIBGE,c.CidNac as NotNac,"
         "c.CidNacIBGE as NotNacIBGE,s.TipDsc as NotStaDsc,a.TipDsc as NotAmbMsk,a.TipRed as NotAmbMskRed "
         "from cdnot000 n left outer join tbtip013 t on (t.TipCod=n.NotNat) left outer join tbcid000 c on "
         "(c.CidCod=cast(n.NotMunIBGE as char)) left outer join tbtip012 s on (s.TipCod=n.NotSta) left outer join tbtip034 a on "
         "(a.TipCod=n.NotAmb) where n.NotFil=:fil and n.NotOrd=:ord";
}

// The tax table is matched on the NCM as a number, which drops leading zeros: "01012100" looks up
// 1012100. Rows come sorted by product description and only then by NotSeq, so position in the
// result is not the item's sequence.
std::string SqlItens() {
  // NotIpiClc is the product's IPI code's kind ("%" or "U"), not the item's column of that name.
  return "select d.NotFil,d.NotOrd,d.NotSeq,d.NotInt,d.NotCod,d.NotCbaCom,d.NotCbaTrib,d.NotCFOP,d.NotCQt,d.NotCVl,"
         "d.NotCUn,d.NotCEmb,d.NotTQt,d.NotTVl,d.NotTUn,d.NotTEmb,d.NotTot,d.NotICst,d.NotIBas,d.NotIAlq,"
         "d.NotIAlqRed,d.NotIImp,d.NotMva,d.NotISTBas,d.NotISTAlq,d.NotISTRed,d.NotISTImp,d.NotPCst,d.NotPBas,"
         "d.NotPAlq,d.NotPImp,d.NotCCst,d.NotCBas,d.NotCAlq,d.NotCImp,d.NotHCst,d.NotHBas,d.NotHAlq,d.NotHImp,"
         "d.NotISTRetBas,d.NotISTRetIcm,d.NotIpiCod,d.NotIpiBas,d.NotIpiAlq,d.NotIpiVal,d.NotIpiEnq,d.NotIdeDev,"
         "d.NotIteDev,d.NotIpiBasDev,d.NotIpiValDev,d.NotISTBasDev,d.NotISTValDev,d.NotCnv,cnv.CadNom as NotCnvNom,"
         "p.PreDsc,p.PreNcm,p.PreCEST,p.PreOri,o.TipNac,i.aliqnac,i.aliqimp,p.PreIpiCod,ipi.TipClc as NotIpiClc from "
         "cdnot00d d left outer join cdpre000 p on (p.PreCod=d.NotInt) left outer join tbtip016 o on "
         "(o.TipCod=p.PreOri) left outer join ibptax i on (i.codigo=cast(p.PreNcm as signed) and i.ex=0) left outer join tbtip027 ipi "
         "on (ipi.TipCod=p.PreIpiCod) left outer join cdcad001 cnv on (cnv.CadCod=d.NotCnv) where d.NotFil=:fil and "
         "d.NotOrd=:ord order by p.PreDsc,d.NotSeq";
}

const std::vector<std::pair<std::string, std::string>>& TiposDocumento() {
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid.
  static const std::vector<std::pair<std::string, std::string>> t = {
      {"NFE", "NOTA FISCAL ELETRONICA"},
      {"NF", "NOTA FISCAL"},
      {"CTE", "CONHECIMENTO DE TRANSPORTE ELETRONICO"},
      {"ECF", "CUPOM FISCAL - ECF"},
      {"SAT", "CUPOM FISCAL - S@T"},
      {"CFE", "CUPOM FISCAL - CF-e"},
      {"NFP", "NOTA DE PRODUTOR RURAL"},
      {"PED", "PEDIDO"},
  };
  return t;
}

std::string DescricaoVinculo(TDataSet& d) {
  std::string tip = Trim(Txt(d, "NotTip"));
  if (tip == "NFE" || tip == "CTE" || tip == "CFE") return Txt(d, "NotChv");
  if (tip == "NF" || tip == "NFP") return "Nota " + Trim(Txt(d, "NotNum")) + " " + "Série " + Trim(Txt(d, "NotSer"));
  // For a coupon NotSer holds the till and NotNum the COO: "2" and "4567" give "ECF : 2 COO :
  // 4567".
  if (tip == "ECF") return "ECF : " + Trim(Txt(d, "NotSer")) + " " + "COO : " + Trim(Txt(d, "NotNum"));
  // A type without a branch above, such as PED, gives an empty text.
  return "";
}

std::string ConfigNFe(const std::string& secao, const std::string& chave, const std::string& padrao) {
  std::string v = Trim(TIniFile(nfe::TNFeComponente::ArquivoNFeIni()).ReadString(secao, chave, padrao));
  // ReadString covers a missing key; this covers one that is present but blank, which also yields
  // `padrao`.
  return v.empty() ? padrao : v;
}

std::string ExcluiNota(int fil, int ord) {
  const std::string f = std::to_string(fil), o = std::to_string(ord);
  // Declared outside the try because the catch still needs it, after the transaction has already
  // been destroyed by the unwinding.
  TVigiaFalha vigia(*DM);
  const auto falha = [&] { return vigia.Mensagem("Exclusão não pôde ser executada, tente mais tarde !!!"); };
  try {
    TTransacao t(*DM);
    // The state as it is now: another workstation may have sent the note meanwhile.
    TTravaNota nota(t, fil, ord);
    if (!nota.Lida()) return nota.Erro();
    // A note already gone counts as deleted. This is asked before Recusa, so no refusal is
    // reported for it.
    if (!nota.Existe()) return "";
    if (std::string recusa = nota.Recusa(); !recusa.empty()) return recusa;
    // The first refused statement returns before the confirm, so the note is never left half
    // deleted.
    for (const char* tabela : {"cdnot000", "cdnot00c", "cdnot00d", "cdnot00i", "cdnotxml"})
      if (!t.Executa(std::string("delete from ") + tabela + " where NotFil=" + f + "  and NotOrd=" + o)) return falha();
    // The return marks of the note carry the entry's branch: by the note's number alone.
    if (!t.Executa("delete from cdnot00dd where NotOrd=" + o)) return falha();
    return t.Confirma() ? "" : falha();
  } catch (const std::exception&) {
    return falha();
  }
}

std::string VoltaParaDigitacao(int fil, int ord, std::string_view de) {
  TVigiaFalha vigia(*DM);
  try {
    TTransacao t(*DM);
    // The lock is held until the transaction ends, so the update below need not test the state
    // again.
    TTravaNota nota(t, fil, ord);
    // Already typed again (by another workstation): nothing to do.
    if (nota.Existe() && Trim(nota.Txt("NotSta")) == "D") return "";
    // Comes after the test for "D": with the default `de` of "N", a note already in typing would
    // otherwise be measured against a list that lacks its state.
    if (std::string recusa = nota.Recusa(de); !recusa.empty()) return recusa;
    if (!t.Executa("update cdnot000 set NotSta=" + QuotedStr("D") + " where NotFil=" + std::to_string(fil) +
                   " and NotOrd=" + std::to_string(ord)) ||
        !t.Confirma())
      return vigia.Mensagem(kOperacaoNaoEfetuada);
    return "";
  } catch (const std::exception&) {
    return vigia.Mensagem(kOperacaoNaoEfetuada);
  }
}

// With no products to lock, only the note is held while `grava` runs.
std::string ComNotaAberta(int fil, int ord, const std::function<bool()>& grava, const char* permitidos) {
  return ComNotaEProdutos(fil, ord, {}, grava, permitidos);
}

std::string ComNotaEProdutos(int fil, int ord, const std::vector<int>& produtos, const std::function<bool()>& grava,
                             const char* permitidos) {
  TVigiaFalha vigia(*DM);
  const auto falha = [&] { return vigia.Mensagem(kOperacaoNaoEfetuada); };
  try {
    TTransacao t(*DM);
    TTravaNota nota(t, fil, ord);
    if (std::string recusa = nota.Recusa(permitidos); !recusa.empty()) return recusa;
    if (std::string recusa = TravaProdutos(t, produtos); !recusa.empty()) return recusa;
    // `grava` must leave the confirm to this function. Its own answer and the transaction's state
    // must both be good: when a second of three statements fails and `grava` returns false, the
    // first is discarded too.
    if (!grava() || !t.Ok()) return falha();
    return t.Confirma() ? "" : falha();
  } catch (const std::exception&) {
    return falha();
  }
}
