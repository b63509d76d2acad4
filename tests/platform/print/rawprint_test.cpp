// Raw print jobs: TRawPrint against a sink that records every call of the printing system, and
// the device-file transport against a file standing in for /dev/usb/lp0.
#include <gtest/gtest.h>

#include <chrono>

#include "platform/print/rprint.h"
#include "platform/rtl/sysutils.h"
#include "support/temp_folder.h"

namespace {

using namespace std::string_literals;

// Records the calls of the printing system; the step named in `falha` fails.
struct Registro {
  // Each entry is the step's name plus its argument, if it has one, such as "StartDoc rPrint".
  // Refused calls are listed too.
  std::vector<std::string> chamadas;
  // Only the contents of accepted writes, joined in order with no mark between them.
  std::string bytes;
  std::string falha;
};

// Every override goes through Passo, so recording and failing follow one rule for all the steps.
class SinkCaptura : public IRawJobSink {
public:
  explicit SinkCaptura(Registro& r) : r_(r) {}
  bool OpenPrinter(const std::string& d) override { return Passo("OpenPrinter " + d, "OpenPrinter"); }
  bool StartDoc(const std::string& j) override { return Passo("StartDoc " + j, "StartDoc"); }
  bool StartPage() override { return Passo("StartPage", "StartPage"); }
  bool EndPage() override { return Passo("EndPage", "EndPage"); }
  bool Write(std::string_view b) override {
    // The size goes into the record, so a test sees how the text was split; a refused write adds
    // nothing to `bytes`.
    if (!Passo("Write " + std::to_string(b.size()), "Write")) return false;
    r_.bytes += b;
    return true;
  }
  bool EndDoc() override { return Passo("EndDoc", "EndDoc"); }
  bool ClosePrinter() override { return Passo("ClosePrinter", "ClosePrinter"); }
  std::string LastError() const override { return erro_; }

private:
  // Records the call before deciding its result, so the step that fails is still in the list.
  // `chamada` is what gets listed, while `nome`, without the argument, is what `falha` is compared
  // with; when they differ the step succeeds.
  bool Passo(const std::string& chamada, const std::string& nome) {
    r_.chamadas.push_back(chamada);
    if (r_.falha != nome) return true;
    erro_ = "A impressora recusou " + nome;
    return false;
  }
  // A reference to the fixture's record, which can therefore still be read after the sink is
  // destroyed.
  Registro& r_;
  std::string erro_;
};

class RawPrint : public ::testing::Test {
protected:
  void SetUp() override {
    // The device name given to the factory is ignored here; it shows up in the record through
    // OpenPrinter.
    SetRawJobSinkFactory([this](const std::string&) { return std::make_unique<SinkCaptura>(reg_); });
  }
  void TearDown() override {
    // The factory captures this fixture. Left installed, it would give later tests, including the
    // device ones below that set no factory, a sink writing into a destroyed record.
    SetRawJobSinkFactory(nullptr);
    TRawPrint::PrintDialog = nullptr;
  }
  // A job whose errors are collected.
  std::unique_ptr<TRawPrint> Trabalho() {
    auto p = std::make_unique<TRawPrint>();
    p->DeviceName = "ARGOX";
    p->OnError = [this](TRawPrint&, std::string& m) { erros_.push_back(m); };
    return p;
  }
  Registro reg_;
  std::vector<std::string> erros_;
};

using V = std::vector<std::string>;

// The stream has 41 bytes and is cut after the tenth, just past the first digit of its third line,
// so the record must show writes of 10 and 31. Its zero byte survives because the `s` suffix keeps
// the literal's full length.
TEST_F(RawPrint, BytesReachThePrinterExactlyAndTwoJobsFollowEachOther) {
  // a label stream: control characters, a zero byte, Windows-1252 accents, CR LF
  const std::string etiqueta = "\x02L\r\nD11\r\n121100000500020A\xc7\xda" "CAR 1KG\r\n\x00\xff" "E\r\n"s;
  auto p = Trabalho();
  EXPECT_EQ(p->JobName, "rPrint");
  ASSERT_TRUE(p->OpenDevice());
  EXPECT_TRUE(p->IsOpenDevice());
  EXPECT_TRUE(p->IsOpenPage());
  EXPECT_TRUE(p->WriteString(etiqueta.substr(0, 10)));
  EXPECT_TRUE(p->WriteString(etiqueta.substr(10)));
  EXPECT_TRUE(p->CloseDevice());
  EXPECT_FALSE(p->IsOpenDevice());
  EXPECT_EQ(reg_.bytes, etiqueta);

  // Only the bytes are cleared; the calls of both jobs pile up and are compared as a single list
  // below.
  reg_.bytes.clear();
  p->JobName = "Etiquetas";
  ASSERT_TRUE(p->OpenDevice());
  EXPECT_TRUE(p->WriteString("\x02n\r\n"));
  // With a page open this gives EndPage and then StartPage, within the same document.
  EXPECT_TRUE(p->NewPage());
  EXPECT_TRUE(p->WriteString("\x02L\r\n"));
  EXPECT_TRUE(p->CloseDevice());
  EXPECT_EQ(reg_.bytes, "\x02n\r\n\x02L\r\n");
  EXPECT_EQ(reg_.chamadas, (V{"OpenPrinter ARGOX", "StartDoc rPrint", "StartPage", "Write 10", "Write 31", "EndPage",
                              "EndDoc", "ClosePrinter", "OpenPrinter ARGOX", "StartDoc Etiquetas", "StartPage", "Write 4",
                              "EndPage", "StartPage", "Write 4", "EndPage", "EndDoc", "ClosePrinter"}));
  EXPECT_EQ(erros_, V{});   // the second job's first page opens without any error
}

// Only WriteString returns false without a job. NewPage and CloseDevice have nothing to do and
// count as success, and none of the three reports an error.
TEST_F(RawPrint, WithoutAnOpenJobNothingIsSent) {
  auto p = Trabalho();
  EXPECT_FALSE(p->WriteString("texto"));
  EXPECT_TRUE(p->NewPage());
  EXPECT_TRUE(p->CloseDevice());
  EXPECT_EQ(reg_.chamadas, V{});
  EXPECT_EQ(erros_, V{});
}

// A refused StartPage or EndPage is reported but does not stop the job: OpenDevice and CloseDevice
// still return true. After a refused StartPage there is no EndPage, as no page was opened. A
// refused StartDoc still closes the printer already opened, and a refused EndDoc stops the closing
// before ClosePrinter, leaving the job open.
TEST_F(RawPrint, FailuresAreReportedAndReturnedNeverRaised) {
  struct Caso {
    const char* falha;
    bool abre, escreve, fecha;   // results of OpenDevice, WriteString and CloseDevice
    bool aberto;                  // a job is still open at the end
    V chamadas;
  };
  const Caso casos[] = {
      {"OpenPrinter", false, false, true, false, {"OpenPrinter ARGOX"}},
      {"StartDoc", false, false, true, false, {"OpenPrinter ARGOX", "StartDoc rPrint", "ClosePrinter"}},
      {"StartPage", true, true, true, false,
       {"OpenPrinter ARGOX", "StartDoc rPrint", "StartPage", "Write 2", "EndDoc", "ClosePrinter"}},
      {"Write", true, false, true, false,
       {"OpenPrinter ARGOX", "StartDoc rPrint", "StartPage", "Write 2", "EndPage", "EndDoc", "ClosePrinter"}},
      {"EndPage", true, true, true, false,
       {"OpenPrinter ARGOX", "StartDoc rPrint", "StartPage", "Write 2", "EndPage", "EndDoc", "ClosePrinter"}},
      {"EndDoc", true, true, false, true,
       {"OpenPrinter ARGOX", "StartDoc rPrint", "StartPage", "Write 2", "EndPage", "EndDoc"}},
      {"ClosePrinter", true, true, false, true,
       {"OpenPrinter ARGOX", "StartDoc rPrint", "StartPage", "Write 2", "EndPage", "EndDoc", "ClosePrinter"}},
  };
  for (const Caso& c : casos) {
    // Assigned in place, which also drops calls added when the previous pass's object was
    // destroyed after its checks.
    reg_ = Registro{};
    reg_.falha = c.falha;
    erros_.clear();
    auto p = Trabalho();
    EXPECT_EQ(p->OpenDevice(), c.abre) << c.falha;
    EXPECT_EQ(p->WriteString("OK"), c.escreve) << c.falha;
    EXPECT_EQ(p->CloseDevice(), c.fecha) << c.falha;
    EXPECT_EQ(p->IsOpenDevice(), c.aberto) << c.falha;
    EXPECT_EQ(reg_.chamadas, c.chamadas) << c.falha;
    // Exactly one message per case: after a failed OpenDevice, the refused WriteString adds none
    // of its own.
    EXPECT_EQ(erros_, V{std::string("A impressora recusou ") + c.falha}) << c.falha;
    p->OnError = nullptr;   // an object destroyed with its job open tries to close it, silently
  }
  // no handler assigned: the failure is only the result
  reg_ = Registro{};
  reg_.falha = "OpenPrinter";
  TRawPrint semAviso;
  semAviso.DeviceName = "ARGOX";
  EXPECT_FALSE(semAviso.OpenDevice());
}

TEST_F(RawPrint, DestroyingAnOpenJobClosesIt) {
  {
    auto p = Trabalho();
    ASSERT_TRUE(p->OpenDevice());
    p->WriteString("X");
  }
  // The inner block has already destroyed the object, so the closing calls must be in the record
  // by now.
  EXPECT_EQ(reg_.chamadas,
            (V{"OpenPrinter ARGOX", "StartDoc rPrint", "StartPage", "Write 1", "EndPage", "EndDoc", "ClosePrinter"}));
}

TEST_F(RawPrint, SelectPrinterTakesTheDialogsChoice) {
  auto p = Trabalho();
  p->SelectPrinter();   // no dialog in this program: nothing changes
  EXPECT_EQ(p->DeviceName, "ARGOX");
  std::string mostrada;
  TRawPrint::PrintDialog = [&](const std::string& atual) -> std::optional<std::string> {
    mostrada = atual;
    return std::string("/dev/usb/lp0");
  };
  p->SelectPrinter();
  EXPECT_EQ(mostrada, "ARGOX");
  EXPECT_EQ(p->DeviceName, "/dev/usb/lp0");
  // An empty optional means no choice was made, so the name picked before must stay.
  TRawPrint::PrintDialog = [](const std::string&) -> std::optional<std::string> { return std::nullopt; };
  p->SelectPrinter();   // cancelled
  EXPECT_EQ(p->DeviceName, "/dev/usb/lp0");
}

// Uses no fixture, hence no recording sink: the bytes are read back from the file itself.
TEST(RawPrintDispositivo, ADeviceFileReceivesEachJobsBytes) {
  quirel::test::TempFolder pasta;
  std::string lp0 = pasta / "lp0";
  std::vector<std::string> erros;
  TRawPrint p;
  p.DeviceName = lp0;
  p.OnError = [&](TRawPrint&, std::string& m) { erros.push_back(m); };
  const std::string primeiro = "\x1b@\x1bt\x10" "Cupom n\xba 15\n\x1dV\x00"s;
  ASSERT_TRUE(p.OpenDevice());
  EXPECT_TRUE(p.WriteString(primeiro));
  EXPECT_TRUE(p.CloseDevice());
  EXPECT_EQ(LoadFile(lp0), primeiro);
  ASSERT_TRUE(p.OpenDevice());   // the next job
  EXPECT_TRUE(p.WriteString("\x02L\r\nE\r\n"));
  EXPECT_TRUE(p.CloseDevice());
  // Just the second job's bytes: opening the device again does not append to what the first job
  // left in this ordinary file.
  EXPECT_EQ(LoadFile(lp0), "\x02L\r\nE\r\n");
  EXPECT_EQ(erros, V{});

  // The parent folder does not exist, so the file cannot be created and the system's own error
  // text is expected.
  p.DeviceName = pasta / "naoexiste/lp0";
  EXPECT_FALSE(p.OpenDevice());
  EXPECT_EQ(erros, V{"No such file or directory"});
  EXPECT_FALSE(p.WriteString("x"));
}

TEST(RawPrintDispositivo, AQueueThatDoesNotExistIsReportedQuickly) {
  std::vector<std::string> erros;
  TRawPrint p;
  p.DeviceName = "QUIREL_FILA_QUE_NAO_EXISTE";
  p.OnError = [&](TRawPrint&, std::string& m) { erros.push_back(m); };
  auto t0 = std::chrono::steady_clock::now();
  EXPECT_FALSE(p.OpenDevice());
  // Checked once OpenDevice has returned, so this catches a slow answer but does not interrupt a
  // call that hangs.
  EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(20));
  // An ASSERT, because the next line reads the first element. The message's wording is left open;
  // it only has to say something.
  ASSERT_EQ(erros.size(), 1u);
  EXPECT_FALSE(erros[0].empty());
  EXPECT_FALSE(p.IsOpenDevice());
}

}  // namespace
