// Received NF-e documents: recovery by access key, the pending list's export and supplier
// update, and the hand correction of an accumulator group.
#include "purchases/entrada/urecebidos.h"

#include "core/dm/transacao.h"
#include "core/dm/trava.h"
#include "core/dm/udm.h"
#include "core/dm/udm_sql.h"
#include "core/pessoa/upessoa.h"
#include "core/servico/dmdw.h"
#include "nfe/chave.h"
#include "nfe/nfe.h"
#include "platform/os/os.h"
#include "purchases/entrada/uconfxml.h"
#include "purchases/entrada/uentcab.h"
#include "purchases/entrada/uentlista.h"

using namespace udm;

std::string ChaveDigitada(const std::string& digitada) {
  std::string c = Trim(digitada);
  if (c.size() != 44 || !SoDigitos(c) || !nfe::ValidarChaveAcesso(c)) throw Exception("Chave de acesso inválida !!!");
  return c;
}

std::string RecuperaXmlPorChave(const std::string& digitada, const std::string& caminho, std::string& aviso) {
  aviso.clear();
  const std::string chave = ChaveDigitada(digitada);
  DM->FazConsult(
      "select n.EntIde,n.EntNot,n.EntTot,n.EntDat,p.PesNom from cdent000 n left outer join cdfor000 f on "
      "(f.ForCod=n.EntFor) left outer join cdpes000 p on (p.PesCod=f.ForCad) where n.EntChv=" + QuotedStr(chave));
  TSQLQuery& q = DM->qrConsult;
  if (TemLinha(q) && !q.FieldByName("EntIde").IsNull())
    throw Exception("A Nota " + Txt(q, "EntNot") + "\r\n" + "no valor total de R$ " +
                    FormatFloat("###,###,##0.00", Flt(q, "EntTot")) + "\r\n" + "de " + Txt(q, "PesNom") + "\r\n" +
                    "já foi lançada anteriormente, em " + FormatDateTime("dd-mm-yyyy", Dat(q, "EntDat")) +
                    ", sob número " + FormatFloat("###,###,##0", Int(q, "EntIde")));
  DM->FazConsult(
      "select n.EntNotNum,n.EntNotDte,n.EntNotVal,n.EntForNom,n.EntSit,n.EntMan,n.EntBai from cdent00n n where "
      "n.EntChv=" + QuotedStr(chave));
  if (TemLinha(q) && !q.FieldByName("EntNotNum").IsNull()) {
    std::string inicio = "A Nota " + Txt(q, "EntNotNum") + "\r\n" + "no valor total de R$ " +
                         FormatFloat("###,###,##0.00", Flt(q, "EntNotVal")) + "\r\n" + "de " + Txt(q, "EntForNom") +
                         "\r\n";
    int sit = Int(q, "EntSit");
    if (sit == 2) throw Exception(inicio + "está DENEGADA");
    if (sit == 3) throw Exception(inicio + "está CANCELADA");
    if (Txt(q, "EntBai") == "N") throw Exception(inicio + "ainda não foi baixada, tente mais tarde !");
  }
  std::string xml, erro;
  TDMDw dw;
  if (!dw.XmlRecebido(chave, xml, erro) || xml.empty()) {
    aviso = "Documento não encontrado no repositório";
    if (!erro.empty()) aviso += "\r\n" + erro;
    return "";
  }
  // The key is 44 digits by now; the folder is checked to be this user's own before use.
  std::string destino = PastaDeTrabalho(MapPath(caminho)) + chave + "-nfe.xml";
  SaveFile(destino, xml);
  return FileExists(destino) ? destino : "";
}

bool ExportaXmlPendente(int seq, const std::string& arquivo, std::string* gravado) {
  DM->FazConsult("select EntXml from cdentnfe where EntSeq=" + std::to_string(seq));
  if (!TemLinha(DM->qrConsult)) return false;
  try {
    const std::string xml = DocumentoArquivado(DM->qrConsult.FieldByName("EntXml").AsString());
    // The name made from its key, in case the folder refuses the one chosen.
    const std::string escrito = GravaXmlExportado(arquivo, NomeXmlPendente(seq, ""), xml);
    if (gravado) *gravado = escrito;
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

std::string NomeXmlPendente(int seq, const std::string& guardado) {
  const std::string reserva = "recebido-" + std::to_string(seq) + "-nfe.xml";
  std::string chave;
  if (NomeXmlExportado(guardado, "", "").empty()) {
    // Only a name that is no XML's needs the key, read from the document's tree.
    DM->FazConsult("select EntXml from cdentnfe where EntSeq=" + std::to_string(seq));
    try {
      if (TemLinha(DM->qrConsult)) chave = ConfereXmlFornecedor(DM->qrConsult.FieldByName("EntXml").AsString()).chave;
    } catch (const std::exception&) {
      // a document that does not pass the check keeps the name made from its number
    }
  }
  return NomeXmlExportado(guardado, chave, reserva);
}

std::string AtualizaFornecedorPendente(int seq, int fornecedor) {
  // Trying again helps after a lost connection or a record held elsewhere, never after a value
  // the register refused (the same document is refused the same way).
  const TVigiaFalha vigia(*DM);
  const std::string falha = "Alterações não puderam ser executadas, tente mais tarde !!!";
  const std::string c = std::to_string(fornecedor);
  TPessoa f;
  f.PFC = "F";
  if (f.buscaCod(fornecedor) != 0) return "Fornecedor não encontrado";
  try {
    TTransacao t(*DM);
    // The document as it stands, locked: one entered meanwhile (an import marks its receipt
    // under this lock) no longer gives its emitter to the register.
    TTrava doc(t, "cdentnfe", "EntForCgc,EntXml,EntNotDtr", "EntSeq=" + std::to_string(seq));
    if (!doc.Lida()) return doc.Erro();
    if (!doc.Existe()) return "O documento foi excluído em outra estação; reabra a tela.";
    if (!Trim(doc.Txt("EntNotDtr")).empty()) return "O documento foi recebido em outra estação; reabra a tela.";
    const std::string cgc = Trim(doc.Txt("EntForCgc"));
    // Read as an import reads a supplier's file: its tree checked, what the reader took agreeing
    // with it; and the document must be of the CNPJ whose documents the supplier takes.
    nfe::TNFe n;
    TXmlFornecedor xml;
    try {
      xml = LeDocumentoFornecedor(doc.Txt("EntXml"), n);
    } catch (const std::exception& e) {
      return e.what();
    }
    if (xml.emitente != SoNumeros(cgc))
      return "O XML do documento é de outro emitente (" + xml.emitente + "); o fornecedor não foi alterado.";
    // (a name the register would keep blank was refused by the check: the supplier's own stays)
    const nfe::TEmit& e = n.Emit;
    // What the clerk knows the supplier's columns by, should the server refuse a value.
    const TColumnLabels rotulos = RotulosDoEmitente();
    bool ok = t.Executa("update cdentnfe set EntForCod=" + c + " where EntForCgc=" + QuotedStr(cgc)) &&
              t.Executa("update cdfor000 set ForRaz=" + QuotedStr(TextoSimples(e.xNome)) +
                        ",ForEnd=" + QuotedStr(TextoSimples(e.EnderEmit.xLgr)) +
                        ",ForEndNum=" + QuotedStr(e.EnderEmit.nro) +
                        ",ForBai=" + QuotedStr(TextoSimples(e.EnderEmit.xBairro)) +
                        ",ForCid=" + QuotedStr(TextoSimples(e.EnderEmit.xMun)) +
                        ",ForEst=" + QuotedStr(TextoSimples(e.EnderEmit.UF)) +
                        ",ForCep=" + std::to_string(e.EnderEmit.CEP) + ",ForIns=" + QuotedStr(e.IE) +
                        ",ForCGC=" + QuotedStr(e.CNPJCPF) + ",ForMun=" + QuotedStr(e.IM) + " where ForCod=" + c);
    if (ok) {
      // The person is what the screens show of a supplier: it takes the emitter's data too.
      PessoaDoEmitente(f, e, false);
      if (f.grava() != 0) {
        const std::string porque = f.ErroGravacao();
        return vigia.Mensagem(falha) + (porque.empty() ? "" : "\r\n" + porque);
      }
    }
    if (!ok) return vigia.Mensagem(falha);
    t.Commit();
  } catch (const std::exception& ex) {
    return vigia.Mensagem(falha) + "\r\n" + ex.what();
  }
  return "";
}

std::string AlteraAcumulador(int fil, int ide, const TAcumulador& mostrado, const TAcumulador& novo) {
  const TVigiaFalha vigia(*DM);
  const std::string falha = "Alterações não puderam ser executadas, tente mais tarde !!!";
  const std::string alterado = "Acumulador alterado em outra estação, nada foi gravado !!!";
  const char* m = "#######0.00";
  const std::string onde = "IcmFil=" + std::to_string(fil) + "   and IcmIde=" + std::to_string(ide) +
                           "   and IcmCST=" + QuotedStr(mostrado.cst) + "   and IcmCFOP=" + QuotedStr(mostrado.cfop) +
                           "   and IcmAlq=" + Num("##0.000", mostrado.alq);
  try {
    TTransacao t(*DM);
    TTravaEntradaNaFilial entrada(t, ide, fil);
    if (std::string recusa = entrada.Recusa(); !recusa.empty()) return recusa;
    TTrava grupo(t, "cdicm001", "IcmTot,IcmBas,IcmVal,IcmIse,IcmIPI", onde);
    if (!grupo.Lida()) return grupo.Erro();
    if (!grupo.Existe()) return alterado;
    // The amounts the dialog showed, as they stand now.
    const std::pair<const char*, double> valores[] = {{"IcmTot", mostrado.tot},
                                                       {"IcmBas", mostrado.bas},
                                                       {"IcmVal", mostrado.val},
                                                       {"IcmIse", mostrado.ise},
                                                       {"IcmIPI", mostrado.ipi}};
    for (const auto& [coluna, valor] : valores)
      if (Num(m, grupo.Flt(coluna)) != Num(m, valor)) return alterado;
    return t.Executa("update cdicm001 set IcmCST= " + QuotedStr(novo.cst) + ",IcmCFOP=" + QuotedStr(novo.cfop) +
                     ",IcmAlq=" + Num("##0.000", novo.alq) + ",IcmTot=" + Num(m, novo.tot) +
                     ",IcmBas=" + Num(m, novo.bas) + ",IcmVal=" + Num(m, novo.val) + ",IcmIse=" +
                     Num(m, novo.ise) + ",IcmIpi=" + Num(m, novo.ipi) + " where " + onde) &&
                   t.Confirma()
               ? ""
               : vigia.Mensagem(falha);
  } catch (const std::exception&) {
    return vigia.Mensagem(falha);
  }
}
