#pragma once
// The supplier's NF-e file as its parsed tree has it (libxml2), checked before anything of it is
// taken into an entry. The NF-e reader searches text, so a comment or a CDATA text holding tags
// could pass for the document's own elements; here the recipient, the emitter and the access key
// are read from the tree only (elements by local name in the NF-e's namespace, attributes
// unqualified, texts with their character references resolved), and the reader is given the
// document written back from that tree (comments, processing instructions and CDATA sections
// gone, of the root only the NFe and its protocol kept, every element by its local name and every
// field's text trimmed as the check trims it), so that it finds what the tree holds and nothing
// else. Every reader of an archived supplier document goes through the same tree
// (TextoArquivadoParaLeitor), and what is archived and exported is the document as judged
// (DocumentoArquivado).
//
// Refused, each with a message naming what is wrong:
//  - a text that is no well-formed XML (a byte that is no UTF-8 in a file that does not declare
//    Windows-1252 or ISO-8859-1 included), or not namespace-well-formed (a prefix used without its
//    declaration, "<q:det>", would hide the element from the check and the reader alike), holds
//    no NF-e or more than one, or more than one protocol ("Erro no carregamento do XML ...");
//  - a DOCTYPE (its entities would become the supplier's names);
//  - a processing instruction inside the root element (the signature covers those in infNFe);
//  - an element of another namespace than the NF-e's, but for a signature, and a name of the
//    layout spelt in another letter case;
//  - a group the reader looks for in the whole document (ide, emit, dest, det, total, cobr, dup,
//    pag, protNFe ...) out of its place, and an element that, deeper inside a group, comes before
//    the group's own child of its name (the reader takes the first tag of a name in its group);
//  - a missing mandatory tag: ide, nNF, dhEmi (dEmi before layout 3.00), cUF, mod, serie, emit
//    with its CNPJ or CPF and its name (xNome, not empty), total with vNF, at least one det, and each det's xProd (not empty),
//    qCom, vUnCom, vProd and qTrib;
//  - an item's qCom or qTrib of zero (its unit cost divides by them);
//  - a text the DANFE prints longer than the layout lets it be: infCpl of more than 5000
//    characters, infAdFisco of more than 2000, an item's xProd of more than 120 or infAdProd of
//    more than 500;
//  - a number that cannot be read ("1e309", "NaN", "12O.00", "0x10", "12,50") or a negative one,
//    among the item's quantities and values, its taxes, the totals and the instalments;
//  - a note number outside 1 to 999999999, an issue date that is no real date, an emitter's
//    CNPJ or CPF whose check digits do not hold, item numbers missing or repeated;
//  - an access key (infNFe's Id) that is not 44 digits with a valid check digit, or that
//    disagrees with the note's state, year and month of issue, emitter, model, series or number.
#include <cstdint>
#include <string>
#include <string_view>

#include "nfe/nfe.h"

struct TXmlFornecedor {
  std::string texto;           // the document written back from its tree, for the NF-e reader
  std::string chave;           // the 44 digits of infNFe's Id
  std::string chaveProtocolo;  // protNFe's chNFe; "" without a protocol
  std::string emitente;        // emit's CNPJ or CPF
  std::string destinatario;    // dest's CNPJ or CPF; "" without one
  int itens = 0;               // det elements of infNFe
  int parcelas = 0;            // dup elements of its cobr
};

// Parses the file's bytes and checks them; raises Exception with the text the operator sees. The
// bytes are UTF-8, or Windows-1252 (ISO-8859-1) when the declaration says so; any other byte that
// is no UTF-8 is refused naming its line and byte, as a file that is no well-formed XML.
TXmlFornecedor ConfereXmlFornecedor(std::string_view bytes);

// A supplier's document as an entry takes it: its tree checked, and the document read into `nfe`
// from the tree's text and found to agree with the tree. Raises Exception with the operator's
// text (what the reader itself could not settle after "Erro no carregamento do XML ").
TXmlFornecedor LeDocumentoFornecedor(std::string_view bytes, nfe::TNFe& nfe);

// A supplier's file read whole and judged by LeDocumentoFornecedor: only a plain file (a pipe, a
// device or a folder at that name is refused at once, never waited on nor read), and one larger
// than the archive can take is refused by its size before it is read.
struct TArquivoFornecedor {
  std::string bytes;      // the file as read
  std::string arquivado;  // what the archive keeps: DocumentoArquivado(bytes)
  TXmlFornecedor xml;
};
TArquivoFornecedor LeArquivoFornecedor(const std::string& arquivo, nfe::TNFe& nfe);

// The text the NF-e reader is given for a file already archived: the document written back from
// its tree, as the import read it, when it parses without a DOCTYPE; the bytes as they are
// otherwise (an entry made before these checks still reads as it did). Its bytes are decoded as
// the import that archived them decoded them (an archive older than the refusal of bytes that
// are no UTF-8 holds such bytes read as Windows-1252).
std::string TextoParaLeitor(std::string_view bytes);
// The same for a reader that shows the document (the DANFE of the entries list and of the entries
// report): a text that does not parse raises Exception ("Erro no carregamento do XML ..."), never
// read by text search, and so does a group out of the place the layout gives it, which the reader
// would take for the document's, and a text it prints longer than the layout lets it be.
std::string TextoArquivadoParaLeitor(std::string_view bytes);

// A supplier's document as the archive keeps it and as it is exported: the bytes as they are when
// they hold no comment, CDATA section or processing instruction (the common file, kept byte for
// byte); otherwise the document written back from its tree (UTF-8) without comments and
// processing instructions, CDATA sections as escaped text. The signature's canonical form (C14N
// 1.0 without comments) is the same, so a signed document still verifies. Bytes that do not parse
// are given back as they are.
std::string DocumentoArquivado(std::string_view bytes);

// The largest file the entry's archive (cdent00x.EntXml) can take on this server: the statement
// that writes it carries the bytes twice over (hexadecimal) within the server's packet size, and
// the column holds at most 16 MB. 0 when the server cannot be asked.
int64_t LimiteArquivoXml();
// The refusal of a file above that limit, naming both sizes.
std::string TextoArquivoGrande(int64_t tamanho, int64_t limite);
