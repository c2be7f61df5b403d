// The header check of the loop WAV files in the verification window: any bytes give a header or
// a fault, the same whether read from memory or from the file, and a judgement without overflow.

#include "fuzz/fuzz_support.h"
#include "player/verify/wav_check.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vandrelo;
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));

    const WavReading inMemory = parseWavHeader(bytes);
    const QString path = fuzz::writeScratchFile(QStringLiteral("loop.wav"), bytes);
    const WavReading onDisk = readWavHeader(path);
    if (inMemory.fault != onDisk.fault ||
        (inMemory.fault == WavFault::None && !(inMemory.header == onDisk.header))) {
        fuzz::fail("the header read from the file differs from the one read from its bytes");
    }
    const WavFinding finding = judgeWav(path, onDisk);
    if (finding.wavDuration < 0) {
        fuzz::fail("a negative duration");
    }
    return 0;
}
