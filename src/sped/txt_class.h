#pragma once
// TTXTClass: the line builder under the EFD ICMS/IPI writer. Field formatters turn values into
// delimited field texts, `Add` collects finished register lines, `WriteBuffer` appends them to
// the output file (Windows-1252, each line ending CR LF, no byte-order mark) and `Check` reports
// validation failures through `OnError` without ever stopping the writing.
#include "platform/rtl/datetime.h"
#include "platform/rtl/sysutils.h"

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace sped {

class ETXTClassErro : public Exception {
public:
  using Exception::Exception;
};

// A code, key or number longer than its field in the layout: the line is refused, never cut.
class ECampoNaoCabe : public ETXTClassErro {
public:
  using ETXTClassErro::ETXTClassErro;
};

struct TCampoLeiaute;
struct TLeiauteRegistro;

// Receives the message of every failed check.
using TErrorEvent = std::function<void(const std::string& MsnError)>;

// A field value that may be missing: empty (null), a number, or a text (which is not numeric).
using Variant = std::variant<std::monostate, double, std::string>;

// The lines added and not yet written. Kept as one block of bytes, each line followed by CR LF,
// so a batch goes to the file in one write.
class TLinhas {
public:
  int Count() const { return static_cast<int>(inicio_.size()); }
  std::string_view operator[](int i) const;            // the line without its CR LF
  std::string Text() const { return dados_; }          // every line followed by CR LF
  const std::string& Bytes() const { return dados_; }
  void Clear();
  void Add(std::string_view linha, std::string_view sufixo = {});

private:
  std::string dados_;
  std::vector<size_t> inicio_;
};

class TTXTClass {
public:
  TTXTClass();
  virtual ~TTXTClass() = default;
  TTXTClass(const TTXTClass&) = delete;
  TTXTClass& operator=(const TTXTClass&) = delete;

  // Lines after which `Add` flushes to the file; 0 keeps every line until `WriteBuffer`.
  int LinhasBuffer() const { return linhasBuffer_; }
  void SetLinhasBuffer(int n) { linhasBuffer_ = n < 0 ? 0 : n; }
  const std::string& NomeArquivo() const { return nomeArquivo_; }
  void SetNomeArquivo(std::string nome) { nomeArquivo_ = std::move(nome); }
  // An open file the lines go to instead of the named one (-1: the name is opened for each
  // write). The file writer hands every block its one temporary file this way, so no block
  // opens a name that somebody else could have put a file or a link at in the meantime.
  int Saida() const { return saida_fd_; }
  void SetSaida(int fd) { saida_fd_ = fd; }

  TErrorEvent OnError;
  std::string Delimitador;
  bool TrimString = false;
  std::string CurMascara;
  TLinhas Conteudo;

  // Appends one line (trimmed when TrimString; the delimiter added at its end when asked);
  // returns its index, or -1 when the line is empty and nothing was added.
  int Add(std::string_view linha, bool addDelimitador = true);
  void WriteBuffer();
  void SaveToFile() { WriteBuffer(); }
  void LoadFromFile();
  void Reset();

  // Reports `msg` through OnError when the condition is false; never stops the writer.
  void Check(bool condicao, std::string_view msg);
  // The same with "%s" placeholders filled in order by the arguments.
  void Check(bool condicao, std::string_view formato, std::initializer_list<std::string_view> args);

  // ---- field formatters: each returns the delimiter followed by the field text ----------------
  std::string LFill(std::string_view value, int size = 0, bool nullable = false, char pad = '0');
  std::string LFill(const char* value, int size = 0, bool nullable = false, char pad = '0') {
    return LFill(std::string_view(value), size, nullable, pad);
  }
  std::string LFill(int64_t value, int size = 0, bool nullable = false, char pad = '0');
  std::string LFill(int value, int size = 0, bool nullable = false, char pad = '0') {
    return LFill(static_cast<int64_t>(value), size, nullable, pad);
  }
  std::string LFill(double value, int size, int decimals, bool nullable = false, char pad = '0',
                    std::string_view mask = {});
  std::string LFill(TDateTime value, std::string_view mask, bool nullable = true);
  std::string DFill(double value, int decimals, bool nullable = false);
  std::string VLFill(const Variant& value, int size, int decimals, char pad = '0',
                     std::string_view mask = {});
  std::string VDFill(const Variant& value, int decimals);
  std::string RFill(std::string_view value, int size = 0, char pad = ' ');

  // The same formatters appending to a line under construction (what the block writers use, so
  // that a register line is built in one buffer).
  void AppLFill(std::string& out, std::string_view value, int size, bool nullable, char pad);
  void AppLFill(std::string& out, int64_t value, int size, bool nullable, char pad);
  void AppLFill(std::string& out, double value, int size, int decimals, bool nullable, char pad,
                std::string_view mask);
  void AppLFillData(std::string& out, TDateTime value, std::string_view mask, bool nullable);
  void AppDFill(std::string& out, double value, int decimals, bool nullable);
  void AppVLFill(std::string& out, const Variant& value, int size, int decimals, char pad,
                 std::string_view mask);
  void AppVDFill(std::string& out, const Variant& value, int decimals);
  void AppRFill(std::string& out, std::string_view value, int size, char pad);

  // Register whose line is being built, for the messages of the formatters ("0150"); empty
  // outside a register line.
  std::string_view RegistroAtual() const { return registroAtual_; }

private:
  friend class TLinhaSped;
  // The layout field the next formatter of a register line fills; nullptr outside a line or past
  // the sized fields.
  const TCampoLeiaute* ProximoCampo();
  void AppLFillTexto(std::string& out, std::string_view value, int size, bool nullable, char pad,
                     const TCampoLeiaute* campo);
  void AppLFillInteiro(std::string& out, int64_t value, int size, bool nullable, char pad,
                       const TCampoLeiaute* campo);
  void AppLFillNumero(std::string& out, double value, int size, int decimals, bool nullable,
                      char pad, std::string_view mask, const TCampoLeiaute* campo);
  void AppTexto(std::string& out, std::string_view valor, int size, char pad, bool direita,
                const TCampoLeiaute* campo);
  [[gnu::noinline, gnu::cold]] void AppTextoTrocado(std::string& out, std::string_view valor,
                                                    int size, char pad, bool direita,
                                                    const TCampoLeiaute* campo);
  [[gnu::noinline, gnu::cold]] void AppTextoLongo(std::string& out, std::string_view valor,
                                                  int limite, const TCampoLeiaute* campo);
  [[gnu::noinline, gnu::cold]] void AppTextoCortado(std::string& out, std::string_view valor,
                                                    int size, const TCampoLeiaute* campo);
  // A finished register line: raises ECampoNaoCabe when one of its codes did not fit, and keeps
  // the line of a register that names a document for the messages of the lines under it.
  void FechaLinha(const std::string& linha);
  [[gnu::noinline, gnu::cold]] void Recusa(const std::string& linha);
  std::string Identificacao(std::string_view linha) const;
  void TrimCampo(std::string& out, size_t inicio);
  std::string Prefixo() const;
  std::string_view ParaCp1252(std::string_view texto, std::string& saida);
  [[gnu::noinline, gnu::cold]] void SemForma(std::string_view texto, size_t pos, size_t tam);

  int linhasBuffer_ = 0;
  int saida_fd_ = -1;
  std::string nomeArquivo_;
  std::string registroAtual_;
  const TLeiauteRegistro* leiaute_ = nullptr;  // of the line being built
  size_t campo_ = 0;                           // its next field
  std::string leiauteNome_;                    // the last layout looked up, and what it gave
  const TLeiauteRegistro* leiauteAchado_ = nullptr;
  std::string recusa_;     // the first field of the line that did not fit (its message)
  std::string documento_;  // the last line of a register that names a document
  std::string buffer_;   // reused by TLinhaSped
  std::string saida_;    // the Windows-1252 bytes of a batch
};

// One register line under construction: starts with the delimiter and the register code, takes
// field after field, and is handed to `Add` (or to a write hook) as a whole.
class TLinhaSped {
public:
  // `leiaute` names a variant of an older layout ("E113/102"); by default the register's own.
  TLinhaSped(TTXTClass& txt, std::string_view registro, std::string_view leiaute = {});
  ~TLinhaSped();
  TLinhaSped(const TLinhaSped&) = delete;
  TLinhaSped& operator=(const TLinhaSped&) = delete;

  TLinhaSped& LFill(std::string_view value, int size = 0, bool nullable = false, char pad = '0') {
    t_.AppLFill(s_, value, size, nullable, pad);
    return *this;
  }
  TLinhaSped& LFill(const char* value, int size = 0, bool nullable = false, char pad = '0') {
    return LFill(std::string_view(value), size, nullable, pad);
  }
  TLinhaSped& LFill(const std::string& value, int size = 0, bool nullable = false, char pad = '0') {
    return LFill(std::string_view(value), size, nullable, pad);
  }
  TLinhaSped& LFill(int64_t value, int size = 0, bool nullable = false, char pad = '0') {
    t_.AppLFill(s_, value, size, nullable, pad);
    return *this;
  }
  TLinhaSped& LFill(int value, int size = 0, bool nullable = false, char pad = '0') {
    return LFill(static_cast<int64_t>(value), size, nullable, pad);
  }
  TLinhaSped& LFill(double value, int size, int decimals, bool nullable = false, char pad = '0',
                    std::string_view mask = {}) {
    t_.AppLFill(s_, value, size, decimals, nullable, pad, mask);
    return *this;
  }
  TLinhaSped& LFill(TDateTime value, std::string_view mask, bool nullable = true) {
    t_.AppLFillData(s_, value, mask, nullable);
    return *this;
  }
  TLinhaSped& DFill(double value, int decimals, bool nullable = false) {
    t_.AppDFill(s_, value, decimals, nullable);
    return *this;
  }
  TLinhaSped& VLFill(const Variant& value, int size, int decimals, char pad = '0',
                     std::string_view mask = {}) {
    t_.AppVLFill(s_, value, size, decimals, pad, mask);
    return *this;
  }
  TLinhaSped& VDFill(const Variant& value, int decimals) {
    t_.AppVDFill(s_, value, decimals);
    return *this;
  }
  TLinhaSped& RFill(std::string_view value, int size = 0, char pad = ' ') {
    t_.AppRFill(s_, value, size, pad);
    return *this;
  }
  // The finished line; raises ECampoNaoCabe when a code of it did not fit its field.
  std::string& Texto() {
    t_.FechaLinha(s_);
    return s_;
  }

private:
  TTXTClass& t_;
  std::string s_;
};

}  // namespace sped
