// Files made of frames: a device-independent bitmap of one frame, an uncompressed AVI of many.
#include <cstdio>

#include "platform/camera/captura.h"

namespace {

// Least significant byte first, whatever the host's byte order; bits above the low 16 are dropped.
void U16(std::string& s, uint32_t v) {
  s += static_cast<char>(v & 0xff);
  s += static_cast<char>((v >> 8) & 0xff);
}
void U32(std::string& s, uint32_t v) {
  U16(s, v & 0xffff);
  U16(s, v >> 16);
}
void Fourcc(std::string& s, const char* c) { s.append(c, 4); }

// A width of 5 takes 15 bytes of colour: (15 + 3) & ~3 gives 16, so one byte of padding.
int Linha(int largura) { return (largura * 3 + 3) & ~3; }   // rows padded to 4 bytes

// BITMAPINFOHEADER of a 24-bit bitmap, bottom-up.
std::string CabecalhoDIB(int largura, int altura) {
  std::string s;
  U32(s, 40);
  U32(s, static_cast<uint32_t>(largura));
  U32(s, static_cast<uint32_t>(altura));
  U16(s, 1);    // planes
  U16(s, 24);   // bits per pixel
  U32(s, 0);    // BI_RGB
  U32(s, static_cast<uint32_t>(Linha(largura) * altura));
  U32(s, 2835);   // 72 dpi
  U32(s, 2835);
  U32(s, 0);
  U32(s, 0);
  return s;
}

// The pixels as a bitmap stores them: rows bottom-up, blue-green-red, padded to 4 bytes.
std::string PixelsDIB(const TQuadro& q) {
  int linha = Linha(q.largura);
  // Filled with zeros at full size, so the padding at each row's end needs no writing.
  std::string s(static_cast<size_t>(linha) * q.altura, '\0');
  for (int y = 0; y < q.altura; ++y) {
    // The source rows are top-down and unpadded, so q.rgb must hold largura * altura * 3 bytes; y
    // = 0 takes the last of them.
    const char* src = q.rgb.data() + static_cast<size_t>(q.altura - 1 - y) * q.largura * 3;
    char* dst = s.data() + static_cast<size_t>(y) * linha;
    for (int x = 0; x < q.largura; ++x) {
      dst[x * 3] = src[x * 3 + 2];
      dst[x * 3 + 1] = src[x * 3 + 1];
      dst[x * 3 + 2] = src[x * 3];
    }
  }
  return s;
}

}  // namespace

std::string BitmapDoQuadro(const TQuadro& q) {
  std::string pix = PixelsDIB(q);
  std::string s = "BM";
  // The whole file's size: 14 bytes of file header, 40 of CabecalhoDIB, then the pixels. A 5 x 2
  // frame has 32 bytes of pixels, giving 86.
  U32(s, static_cast<uint32_t>(14 + 40 + pix.size()));
  U32(s, 0);
  U32(s, 14 + 40);
  return s + CabecalhoDIB(q.largura, q.altura) + pix;
}

struct TGravadorAVI::Impl {
  FILE* f = nullptr;
  int largura = 0, altura = 0, qps = 15;
  uint32_t tamanhoQuadro = 0;
  long posMovi = 0;        // where the 'movi' list's size is
  // Grows by 16 bytes a frame and stays in memory until Fecha writes it after the frames.
  std::string indice;      // idx1 entries
  // Once false it stays false until the next Abre: Escreve then skips its fwrite, and Fecha
  // reports the failure.
  bool ok = true;

  bool Escreve(const std::string& s) {
    ok = ok && std::fwrite(s.data(), 1, s.size(), f) == s.size();
    return ok;
  }
  // Overwrites four bytes at pos and returns to where the file stood, so the caller's position is
  // kept.
  void Remenda(long pos, uint32_t v) {
    std::string s;
    U32(s, v);
    long volta = std::ftell(f);
    std::fseek(f, pos, SEEK_SET);
    Escreve(s);
    std::fseek(f, volta, SEEK_SET);
  }
  // RIFF 'AVI ' with its header list; the counts are written again at the end.
  std::string Cabecalho(uint32_t quadros) const {
    // Every field has a fixed width, so the length (212 bytes) doesn't depend on the frame count;
    // Fecha relies on this to rewrite the header in place.
    std::string strh;
    Fourcc(strh, "vids");
    Fourcc(strh, "DIB ");
    U32(strh, 0);   // flags
    U32(strh, 0);   // priority and language
    U32(strh, 0);   // initial frames
    U32(strh, 1);   // scale
    U32(strh, static_cast<uint32_t>(qps));   // rate
    U32(strh, 0);   // start
    U32(strh, quadros);
    U32(strh, tamanhoQuadro);
    U32(strh, 0xffffffff);   // quality
    U32(strh, 0);            // sample size
    U16(strh, 0);
    U16(strh, 0);
    U16(strh, static_cast<uint32_t>(largura));
    U16(strh, static_cast<uint32_t>(altura));
    std::string strf = CabecalhoDIB(largura, altura);
    std::string strl;
    Fourcc(strl, "strl");
    Fourcc(strl, "strh");
    U32(strl, static_cast<uint32_t>(strh.size()));
    strl += strh;
    Fourcc(strl, "strf");
    U32(strl, static_cast<uint32_t>(strf.size()));
    strl += strf;

    std::string avih;
    U32(avih, static_cast<uint32_t>(1000000 / (qps > 0 ? qps : 15)));   // microseconds per frame
    U32(avih, tamanhoQuadro * static_cast<uint32_t>(qps));               // bytes per second
    U32(avih, 0);
    U32(avih, 0x10);   // has an index
    U32(avih, quadros);
    U32(avih, 0);
    U32(avih, 1);      // streams
    U32(avih, tamanhoQuadro);
    U32(avih, static_cast<uint32_t>(largura));
    U32(avih, static_cast<uint32_t>(altura));
    for (int i = 0; i < 4; ++i) U32(avih, 0);

    std::string hdrl;
    Fourcc(hdrl, "hdrl");
    Fourcc(hdrl, "avih");
    U32(hdrl, static_cast<uint32_t>(avih.size()));
    hdrl += avih;
    Fourcc(hdrl, "LIST");
    // The size counts the "strl" mark, already at the start of the string, but not "LIST" nor the
    // size itself.
    U32(hdrl, static_cast<uint32_t>(strl.size()));
    hdrl += strl;

    std::string s;
    Fourcc(s, "RIFF");
    U32(s, 0);   // patched at the end
    Fourcc(s, "AVI ");
    Fourcc(s, "LIST");
    U32(s, static_cast<uint32_t>(hdrl.size()));
    s += hdrl;
    return s;
  }
};

TGravadorAVI::TGravadorAVI() = default;

TGravadorAVI::~TGravadorAVI() {
  if (d_ && d_->f) Fecha();
}

bool TGravadorAVI::Abre(const std::string& arquivo, int largura, int altura, int quadrosPorSegundo) {
  if (d_ && d_->f) Fecha();
  d_ = std::make_unique<Impl>();
  d_->largura = largura;
  d_->altura = altura;
  d_->qps = quadrosPorSegundo > 0 ? quadrosPorSegundo : 15;
  // One size serves the header, each chunk and each index entry. Being a multiple of 4, it never
  // needs the pad byte RIFF asks after an odd chunk.
  d_->tamanhoQuadro = static_cast<uint32_t>(Linha(largura) * altura);
  quadros_ = 0;
  d_->f = std::fopen(arquivo.c_str(), "wb");
  if (!d_->f) return false;
  std::string movi;
  Fourcc(movi, "LIST");
  // Only the "movi" mark so far; Fecha puts the real size here.
  U32(movi, 4);
  Fourcc(movi, "movi");
  if (!d_->Escreve(d_->Cabecalho(0))) return false;
  // Skips the "LIST" mark still to be written: after a header of 212 bytes the size lies at 216.
  d_->posMovi = std::ftell(d_->f) + 4;
  return d_->Escreve(movi);
}

bool TGravadorAVI::Grava(const TQuadro& q) {
  if (!d_ || !d_->f || q.largura != d_->largura || q.altura != d_->altura) return false;
  // Counted from the "movi" mark, which follows the size field. The first chunk, at 224, gets 224
  // - 220 = 4; each later one adds 8 plus tamanhoQuadro.
  uint32_t deslocamento = static_cast<uint32_t>(std::ftell(d_->f) - (d_->posMovi + 4));
  std::string s;
  Fourcc(s, "00db");
  U32(s, d_->tamanhoQuadro);
  s += PixelsDIB(q);
  // A frame that fails to write gets no index entry and isn't counted.
  if (!d_->Escreve(s)) return false;
  Fourcc(d_->indice, "00db");
  U32(d_->indice, 0x10);   // key frame
  U32(d_->indice, deslocamento);
  U32(d_->indice, d_->tamanhoQuadro);
  ++quadros_;
  return true;
}

bool TGravadorAVI::Fecha() {
  if (!d_ || !d_->f) return false;
  // Taken before the index is written, because the index lies outside the "movi" list.
  long fimMovi = std::ftell(d_->f);
  std::string idx;
  Fourcc(idx, "idx1");
  U32(idx, static_cast<uint32_t>(d_->indice.size()));
  d_->Escreve(idx + d_->indice);
  long fim = std::ftell(d_->f);
  // the headers again, now with the frame count (same length), then the sizes
  std::fseek(d_->f, 12, SEEK_SET);
  // Starts past "RIFF", its size and "AVI ", the 12 bytes that don't change here.
  d_->Escreve(d_->Cabecalho(static_cast<uint32_t>(quadros_)).substr(12));
  // A RIFF size leaves out its own mark and size field, hence the 8.
  d_->Remenda(4, static_cast<uint32_t>(fim - 8));
  d_->Remenda(d_->posMovi, static_cast<uint32_t>(fimMovi - (d_->posMovi + 4)));
  bool ok = d_->ok;
  // fclose stands first so that it runs even after a failed write; it also flushes, so its own
  // failure counts.
  ok = std::fclose(d_->f) == 0 && ok;
  d_->f = nullptr;
  return ok;
}
