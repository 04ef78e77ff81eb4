#include "datalines.h"

#include "regularfile.h"
#include "seenline.h"
#include "textcodec.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <limits>
#include <new>

#ifdef __SSE2__
#include <emmintrin.h>
#endif
#ifdef __x86_64__
#include <tmmintrin.h>
#endif

namespace {

// The length of the well-formed UTF-8 sequence at p (its lead byte at or above 0x80), or 0.
int utf8SequenceLength(const unsigned char* p, qsizetype available)
{
    const unsigned c = p[0];
    int length = 0;
    quint32 code = 0;
    if (c >= 0xC2 && c <= 0xDF) {
        length = 2;
        code = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
        length = 3;
        code = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        length = 4;
        code = c & 0x07;
    } else {
        return 0;
    }
    if (available < length)
        return 0;
    for (int k = 1; k < length; ++k) {
        const unsigned t = p[k];
        if ((t & 0xC0) != 0x80)
            return 0;
        code = (code << 6) | (t & 0x3F);
    }
    if (length == 3 && (code < 0x800 || (code >= 0xD800 && code <= 0xDFFF)))
        return 0; // overlong, or a surrogate
    if (length == 4 && (code < 0x10000 || code > 0x10FFFF))
        return 0;
    return length;
}

// The number of set bits; std::popcount becomes a library call without the POPCNT instruction,
// which the baseline x86-64 target lacks.
inline int bitCount(quint64 x)
{
    x = x - ((x >> 1) & 0x5555555555555555ull);
    x = (x & 0x3333333333333333ull) + ((x >> 2) & 0x3333333333333333ull);
    x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0Full;
    return int((x * 0x0101010101010101ull) >> 56);
}

// A byte's UTF-8 form, at the end of four bytes so that it can be stored as one word that ends
// where the form ends.
struct Utf8Bytes {
    quint8 length;
    char tail[4];
};

// The UTF-8 form of every Windows-1252 byte.
const std::array<Utf8Bytes, 256>& cp1252Table()
{
    static const std::array<Utf8Bytes, 256> table = [] {
        std::array<Utf8Bytes, 256> t {};
        for (int c = 0; c < 256; ++c) {
            const char16_t u = windows1252Char(static_cast<unsigned char>(c));
            Utf8Bytes& e = t[size_t(c)];
            if (u < 0x80) {
                e = { 1, { 0, 0, 0, char(u) } };
            } else if (u < 0x800) {
                e = { 2, { 0, 0, char(0xC0 | (u >> 6)), char(0x80 | (u & 0x3F)) } };
            } else {
                e = { 3,
                    { 0, char(0xE0 | (u >> 12)), char(0x80 | ((u >> 6) & 0x3F)),
                        char(0x80 | (u & 0x3F)) } };
            }
        }
        return t;
    }();
    return table;
}

#ifdef __x86_64__
// For each set of bytes above 0x7F among eight (bit j: byte j), the shuffle that takes the lead and
// continuation bytes of the eight, interleaved, to their UTF-8 form: the lead byte of an ASCII
// byte is dropped, and the form is placed at the end of the sixteen bytes (the rest is zero).
struct EightByteForms {
    alignas(16) std::array<std::array<quint8, 16>, 256> shuffle;
    std::array<quint8, 256> length;
};

const EightByteForms& eightByteForms()
{
    static const EightByteForms forms = [] {
        EightByteForms f {};
        for (int mask = 0; mask < 256; ++mask) {
            quint8 picked[16];
            int n = 0;
            for (int j = 0; j < 8; ++j) {
                if ((mask >> j) & 1)
                    picked[n++] = quint8(2 * j);
                picked[n++] = quint8(2 * j + 1);
            }
            f.length[size_t(mask)] = quint8(n);
            for (int k = 0; k < 16; ++k)
                f.shuffle[size_t(mask)][size_t(k)] = k < 16 - n ? 0x80 : picked[k - (16 - n)];
        }
        return f;
    }();
    return forms;
}

// Converts the text from the back 16 bytes a step for as long as there is room for whole stores
// below the converted text and no byte of 0x80 to 0x9F comes (those few take the table): every byte
// of 0xA0 to 0xFF becomes C2 or C3 and the byte with bit 6 cleared, an ASCII byte stays.
__attribute__((target("ssse3"))) void shuffleCp1252(char* d, qsizetype& i, qsizetype& o)
{
    const EightByteForms& forms = eightByteForms();
    const __m128i below0xA0 = _mm_set1_epi8(-96);
    const __m128i belowC0 = _mm_set1_epi8(-65);
    const __m128i bit6 = _mm_set1_epi8(0x40);
    const __m128i leadC2 = _mm_set1_epi8(char(0xC2));
    while (i >= 16 && o - i >= 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i - 16));
        if (_mm_movemask_epi8(_mm_cmpgt_epi8(below0xA0, v)))
            return;
        const unsigned high = unsigned(_mm_movemask_epi8(v));
        const __m128i isHigh = _mm_cmplt_epi8(v, _mm_setzero_si128());
        const __m128i cont = _mm_andnot_si128(_mm_and_si128(isHigh, bit6), v);
        const __m128i lead = _mm_sub_epi8(leadC2, _mm_cmpgt_epi8(v, belowC0));
        const unsigned upper = high >> 8, lower = high & 0xFF;
        const __m128i upperForm = _mm_shuffle_epi8(_mm_unpackhi_epi8(lead, cont),
            _mm_load_si128(reinterpret_cast<const __m128i*>(forms.shuffle[upper].data())));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + o - 16), upperForm);
        o -= forms.length[upper];
        const __m128i lowerForm = _mm_shuffle_epi8(_mm_unpacklo_epi8(lead, cont),
            _mm_load_si128(reinterpret_cast<const __m128i*>(forms.shuffle[lower].data())));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + o - 16), lowerForm);
        o -= forms.length[lower];
        i -= 16;
    }
}

bool canShuffle()
{
    static const bool can = __builtin_cpu_supports("ssse3");
    return can;
}
#endif

// Turns Windows-1252 text, which grows by growth bytes, into UTF-8 where it lies: the buffer grows
// at its end (in place: the reader leaves room) and the text is rewritten from the back, so that no
// second copy of a large file is ever held. Each byte's UTF-8 form ends at or after the byte
// itself, so nothing is overwritten before it is read. Runs of ASCII, most of an address file, move
// 16 bytes a step.
void cp1252ToUtf8InPlace(QByteArray& text, qsizetype growth)
{
    const std::array<Utf8Bytes, 256>& table = cp1252Table();
    const qsizetype n = text.size();
    const qsizetype size = n + growth;
    if (growth > 0) {
        text.reserve(size); // nothing to do when the reader left room enough
        text.resize(size);
    }
    char* d = text.data();
    qsizetype i = n; // bytes not yet moved: [0, i)
    qsizetype o = size; // converted text: [o, size)
#ifdef __x86_64__
    const bool shuffle = canShuffle();
#endif
    while (i > 0) {
#ifdef __x86_64__
        if (shuffle) {
            shuffleCp1252(d, i, o);
            if (i == 0)
                break;
        }
#endif
        const unsigned char last = static_cast<unsigned char>(d[i - 1]);
        if (o - i < 16) {
            // Close to the front, where the text and its new form overlap: exact byte stores.
            const Utf8Bytes& e = table[last];
            for (int k = 0; k < e.length; ++k)
                d[o - e.length + k] = e.tail[4 - e.length + k];
            o -= e.length;
            --i;
            continue;
        }
        // From here on, whole words may be stored below the converted text: what they put there
        // is overwritten later, and it lies above every byte not yet moved.
#ifdef __SSE2__
        if (i >= 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i - 16));
            const unsigned high = unsigned(_mm_movemask_epi8(v));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + o - 16), v);
            if (!high) {
                o -= 16;
                i -= 16;
                continue;
            }
            // The ASCII bytes after the last byte above 0x7F are in place now.
            const int ascii = 15 - (31 - std::countl_zero(high));
            o -= ascii;
            i -= ascii;
        }
#endif
        const Utf8Bytes& e = table[static_cast<unsigned char>(d[i - 1])];
        std::memcpy(d + o - 4, e.tail, 4);
        o -= e.length;
        --i;
    }
}

struct Masks {
    quint64 cr, lf, nul, high;
};

// Bit i of each mask tells whether byte i of the 64 at p is CR, LF, NUL, or at or above 0x80.
Masks masksOf(const char* p)
{
    Masks m { 0, 0, 0, 0 };
#ifdef __SSE2__
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i nul = _mm_setzero_si128();
    for (int k = 0; k < 4; ++k) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k));
        m.cr |= quint64(unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v, cr)))) << (16 * k);
        m.lf |= quint64(unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v, lf)))) << (16 * k);
        m.nul |= quint64(unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v, nul)))) << (16 * k);
        m.high |= quint64(unsigned(_mm_movemask_epi8(v))) << (16 * k);
    }
#else
    for (int i = 0; i < 64; ++i) {
        const auto c = static_cast<unsigned char>(p[i]);
        m.cr |= quint64(c == '\r') << i;
        m.lf |= quint64(c == '\n') << i;
        m.nul |= quint64(c == 0) << i;
        m.high |= quint64(c >= 0x80) << i;
    }
#endif
    return m;
}

struct TwoByteMasks {
    quint64 lead, continuation;
};

// Bit i tells whether byte i of the 64 at p leads a two-byte UTF-8 sequence (C2-DF), and
// whether it is a continuation byte (80-BF).
TwoByteMasks twoByteMasksOf(const char* p)
{
    TwoByteMasks m { 0, 0 };
#ifdef __SSE2__
    // As signed bytes: continuation -128..-65, two-byte lead -62..-33.
    const __m128i aboveCont = _mm_set1_epi8(-64);
    const __m128i belowLead = _mm_set1_epi8(-63);
    const __m128i aboveLead = _mm_set1_epi8(-33);
    for (int k = 0; k < 4; ++k) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k));
        const __m128i cont = _mm_cmpgt_epi8(aboveCont, v);
        const __m128i lead
            = _mm_andnot_si128(_mm_cmpgt_epi8(v, aboveLead), _mm_cmpgt_epi8(v, belowLead));
        m.continuation |= quint64(unsigned(_mm_movemask_epi8(cont))) << (16 * k);
        m.lead |= quint64(unsigned(_mm_movemask_epi8(lead))) << (16 * k);
    }
#else
    for (int i = 0; i < 64; ++i) {
        const auto c = static_cast<unsigned char>(p[i]);
        m.continuation |= quint64(c >= 0x80 && c <= 0xBF) << i;
        m.lead |= quint64(c >= 0xC2 && c <= 0xDF) << i;
    }
#endif
    return m;
}

// Checks the UTF-8 sequences that begin at the set bits of high (block at b) one by one, past
// checkedTo, which it advances. False at the first byte that is not well-formed UTF-8.
bool checkSequences(
    const unsigned char* u, qsizetype n, qsizetype b, quint64 high, qsizetype& checkedTo)
{
    if (checkedTo > b) // continuation bytes of a sequence checked in the block before
        high &= checkedTo - b >= 64 ? 0 : ~quint64(0) << (checkedTo - b);
    while (high) {
        const int bit = std::countr_zero(high);
        const qsizetype p = b + bit;
        const int length = utf8SequenceLength(u + p, n - p);
        if (length == 0)
            return false;
        checkedTo = p + length;
        high &= bit + length >= 64 ? 0 : ~quint64(0) << (bit + length);
    }
    return true;
}

// Bit i tells whether byte i of the 64 at p is one of 0x80 to 0x9F.
quint64 c1MaskOf(const char* p)
{
    quint64 m = 0;
#ifdef __SSE2__
    const __m128i below0xA0 = _mm_set1_epi8(-96);
    for (int k = 0; k < 4; ++k) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k));
        m |= quint64(unsigned(_mm_movemask_epi8(_mm_cmpgt_epi8(below0xA0, v)))) << (16 * k);
    }
#else
    for (int i = 0; i < 64; ++i) {
        const auto c = static_cast<unsigned char>(p[i]);
        m |= quint64(c >= 0x80 && c < 0xA0) << i;
    }
#endif
    return m;
}

// The bits below bit i, 0 <= i <= 64.
inline quint64 bitsBelow(int i) { return i >= 64 ? ~quint64(0) : (quint64(1) << i) - 1; }

// One pass over the text, 64 bytes a step as bit masks: counts the lines, appends the byte offset
// of every record's first line and notes every line of at least longLineBytes bytes in longLines.
// A line starts after the last byte of a line end; a record starts at a line that is not empty
// whose previous line is empty, and at the first line. A virtual line end before the text (bits
// 61-63 of the "previous block") makes the text's start such a line start.
//
// As UTF-8 (windows1252 false) it also checks that the text is UTF-8, and answers false as soon as
// it is not. As Windows-1252 it gives every offset and length as they will be once the text is
// UTF-8, and in growth the bytes that the text grows by, so that the conversion that follows only
// moves bytes.
template <bool windows1252>
bool scanRecords(const char* d, qsizetype& n, qint64& lineCount, OffsetArray& records,
    std::vector<DataLines::LongLine>& longLines, qsizetype& growth)
{
    const std::array<Utf8Bytes, 256>& table = cp1252Table();
    longLines.clear();
    growth = 0;
    // A line's text is a run of bytes that are neither CR nor LF, after a CR or LF or at the start.
    qsizetype runStart = 0;
    quint64 prevEnd = ~quint64(0);
    quint64 prevCrLfLf = 0;
    quint64 prevCr = 0;
    qint64 ends = 0;
    qsizetype checkedTo = 0; // UTF-8 is checked up to here
    const auto* u = reinterpret_cast<const unsigned char*>(d);
    for (qsizetype b = 0; b < n; b += 64) {
        qsizetype available = n - b;
        const char* block = d + b;
        quint64 inText = ~quint64(0);
        char tail[64];
        if (available < 64) {
            std::memset(tail, 'x', sizeof tail);
            std::memcpy(tail, block, size_t(available));
            block = tail;
            inText = (quint64(1) << available) - 1;
        }
        Masks m = masksOf(block);
        if (m.nul) { // the text ends at the first NUL byte
            const int cut = std::countr_zero(m.nul);
            inText = cut == 0 ? 0 : ~quint64(0) >> (64 - cut);
            m.cr &= inText;
            m.lf &= inText;
            m.high &= inText;
            n = b + cut;
            available = cut;
        }
        // Windows-1252: every byte above 0x7F grows by one, and those whose character takes three
        // bytes (in 0x80 to 0x9F) by one more. An offset in this block moves by the growth of the
        // blocks before it and of the bytes before it in this one.
        quint64 three = 0;
        if constexpr (windows1252) {
            if (m.high) {
                quint64 c1 = c1MaskOf(block) & inText;
                while (c1) {
                    const int bit = std::countr_zero(c1);
                    if (table[u[b + bit]].length == 3)
                        three |= quint64(1) << bit;
                    c1 &= c1 - 1;
                }
            }
        }
        const qsizetype blockGrowth = growth;
        const auto converted = [&](int bit) -> qsizetype {
            if constexpr (windows1252) {
                const quint64 below = bitsBelow(bit);
                const qsizetype inBlock
                    = bitCount(m.high & below) + (three ? bitCount(three & below) : 0);
                return b + bit + blockGrowth + inBlock;
            }
            return b + bit;
        };
        const quint64 nextIsLf = quint64(available > 64 && d[b + 64] == '\n');
        const quint64 lfAfter = (m.lf >> 1) | (nextIsLf << 63);
        const quint64 breaks = m.cr | m.lf;
        if (breaks) {
            const qsizetype first = converted(std::countr_zero(breaks));
            if (first - runStart >= DataLines::longLineBytes)
                longLines.push_back({ runStart, first });
            runStart = converted(64 - std::countl_zero(breaks));
        }
        // Last bytes of line ends: every CR or LF but a CR that an LF follows.
        const quint64 end = breaks & ~(m.cr & lfAfter);
        // LFs that close a CR LF.
        const quint64 crLfLf = m.lf & ((m.cr << 1) | (prevCr >> 63));
        ends += bitCount(end);
        const quint64 lineStart = (end << 1) | (prevEnd >> 63);
        const quint64 fullStart = lineStart & ~breaks & inText;
        if (fullStart) {
            // The line before one that starts at s is empty when it starts where its own end
            // begins: at s - 2 after a one-byte end, at s - 3 after CR LF.
            const quint64 afterCrLf = (crLfLf << 1) | (prevCrLfLf >> 63);
            const quint64 endTwoBefore = (end << 2) | (prevEnd >> 62);
            const quint64 endThreeBefore = (end << 3) | (prevEnd >> 61);
            quint64 starts
                = fullStart & ((afterCrLf & endThreeBefore) | (~afterCrLf & endTwoBefore));
            while (starts) {
                records.push_back(converted(std::countr_zero(starts)));
                starts &= starts - 1;
            }
        }
        if constexpr (windows1252) {
            growth += bitCount(m.high) + bitCount(three);
        } else if (m.high) {
            // Blocks of ASCII and two-byte letters, the bulk of an address file, are checked as
            // masks: every continuation byte right after a lead byte and nothing else above 0x7F.
            TwoByteMasks t = twoByteMasksOf(block);
            t.lead &= inText;
            t.continuation &= inText;
            const bool lastIsLead = t.lead >> 63;
            if (checkedTo <= b && (m.high & ~t.lead & ~t.continuation) == 0
                && t.continuation == (t.lead << 1)
                && (!lastIsLead || (available > 64 && (u[b + 64] & 0xC0) == 0x80))) {
                if (lastIsLead)
                    checkedTo = b + 65;
            } else if (!checkSequences(u, n, b, m.high, checkedTo)) {
                return false;
            }
        }
        prevEnd = end;
        prevCrLfLf = crLfLf;
        prevCr = m.cr;
    }
    if (n + growth - runStart >= DataLines::longLineBytes)
        longLines.push_back({ runStart, n + growth });
    lineCount = ends + ((n > 0 && d[n - 1] != '\n' && d[n - 1] != '\r') ? 1 : 0);
    return true;
}

// Where the line starting at s ends: its first line-end byte, or n.
qsizetype lineEndFrom(const char* d, qsizetype n, qsizetype s)
{
    while (s < n && d[s] != '\n' && d[s] != '\r')
        ++s;
    return s;
}

// Where the next line starts after the line end at e.
qsizetype afterLineEnd(const char* d, qsizetype n, qsizetype e)
{
    return (d[e] == '\r' && e + 1 < n && d[e + 1] == '\n') ? e + 2 : e + 1;
}

// One line of the text, which is valid UTF-8 by now. QString::fromUtf8 drops a byte-order mark
// at the start of what it decodes; inside the file a U+FEFF is text and is kept.
QString lineText(const char* d, qsizetype n)
{
    const QByteArrayView mark = utf8ByteOrderMark;
    if (n < mark.size() || QByteArrayView(d, mark.size()) != mark)
        return QString::fromUtf8(d, n);
    QString text;
    while (n >= mark.size() && QByteArrayView(d, mark.size()) == mark) {
        text += QChar(0xFEFF);
        d += mark.size();
        n -= mark.size();
    }
    return text + QString::fromUtf8(d, n);
}

// The line of n bytes at d as far as it is ever seen: its first SeenLine::lastCut units (one more
// to keep a surrogate pair whole), decoded from only the bytes that hold them. Each character is
// one unit, two from a four-byte sequence; a byte-order mark is one as lineText keeps it. Adds
// the bytes it looks at to examined.
QString seenLineText(const char* d, qsizetype n, qint64& examined)
{
    if (n <= SeenLine::lastCut) {
        examined += n;
        return lineText(d, n); // no more units than bytes
    }
    qsizetype units = 0;
    qsizetype take = 0;
    for (; take < n; ++take) {
        const unsigned c = static_cast<unsigned char>(d[take]);
        if ((c & 0xC0) == 0x80)
            continue;
        if (units >= SeenLine::lastCut)
            break;
        units += c >= 0xF0 ? 2 : 1;
    }
    examined += take;
    QString text = lineText(d, take);
    // The bytes taken hold exactly this cut: the truncation only states the rule it follows.
    text.truncate(SeenLine::cutLength(text, SeenLine::lastCut));
    return text;
}

} // namespace

void OffsetArray::reset(qint64 maxValue, qint64 count)
{
    m_32 = {};
    m_64 = {};
    m_wide = maxValue > qint64(std::numeric_limits<quint32>::max());
    if (m_wide) {
        m_64.reserve(size_t(count));
        adviseHugePages(m_64.data(), count * qint64(sizeof(quint64)));
    } else {
        m_32.reserve(size_t(count));
        adviseHugePages(m_32.data(), count * qint64(sizeof(quint32)));
    }
}

void OffsetArray::clear() { reset(0, 0); }

void DataLines::clear()
{
    m_text = QByteArray();
    m_lineCount = 0;
    m_records.clear();
    m_lineStarts.clear();
    m_lineIndexBuilt = false;
    m_longLines = {};
    m_bytesExamined = 0;
}

void DataLines::assign(QByteArray&& bytes)
{
    clear();
    m_text = std::move(bytes);
    if (m_text.startsWith(utf8ByteOrderMark))
        m_text.remove(0, utf8ByteOrderMark.size());
    // Room for records of 16 bytes; addresses take more, and the array grows if need be.
    m_records.reset(m_text.size(), m_text.size() / 16 + 16);
    qsizetype size = m_text.size(); // the scan cuts it at the first NUL byte
    qsizetype growth = 0;
    if (scanRecords<false>(m_text.constData(), size, m_lineCount, m_records, m_longLines, growth)) {
        m_text.truncate(size);
        return;
    }
    // Not UTF-8: Windows-1252 as a whole. The scan starts again, at the first bytes, which is
    // where a file made on Windows usually shows its first letter above 0x7F; its offsets are
    // those of the text once it is UTF-8, where a byte becomes at most three.
    m_records.reset(3 * qint64(m_text.size()), m_text.size() / 16 + 16);
    size = m_text.size();
    scanRecords<true>(m_text.constData(), size, m_lineCount, m_records, m_longLines, growth);
    m_text.truncate(size);
    cp1252ToUtf8InPlace(m_text, growth);
}

qsizetype DataLines::lineEnd(qsizetype s) const
{
    const char* d = m_text.constData();
    const qsizetype size = m_text.size();
    const qsizetype limit = size - s > longLineBytes ? s + longLineBytes : size;
    const qsizetype e = lineEndFrom(d, limit, s);
    m_bytesExamined += e - s;
    if (e < limit || limit == size)
        return e;
    // No line end within longLineBytes: the scan noted where this line ends.
    const auto it = std::lower_bound(m_longLines.begin(), m_longLines.end(), s,
        [](const LongLine& line, qsizetype start) { return line.start < start; });
    if (it != m_longLines.end() && it->start == s)
        return qsizetype(it->end);
    const qsizetype end = lineEndFrom(d, size, s);
    m_bytesExamined += end - e;
    return end;
}

void DataLines::appendRecord(qint64 n, QStringList& list) const
{
    const char* d = m_text.constData();
    const qsizetype size = m_text.size();
    qsizetype s = qsizetype(m_records[n]);
    for (;;) {
        const qsizetype e = lineEnd(s);
        list.append(seenLineText(d + s, e - s, m_bytesExamined));
        if (e >= size)
            break;
        s = afterLineEnd(d, size, e);
        if (s >= size || d[s] == '\n' || d[s] == '\r')
            break; // the end of the text or an empty line ends the record
    }
}

QString DataLines::line(qint64 i) const
{
    const char* d = m_text.constData();
    const qsizetype size = m_text.size();
    if (!m_lineIndexBuilt) {
        m_lineStarts.reset(size, m_lineCount);
        qsizetype s = 0;
        for (qint64 k = 0; k < m_lineCount; ++k) {
            m_lineStarts.push_back(s);
            const qsizetype e = lineEnd(s);
            s = e < size ? afterLineEnd(d, size, e) : size;
        }
        m_lineIndexBuilt = true;
    }
    const qsizetype s = qsizetype(m_lineStarts[i]);
    return seenLineText(d + s, lineEnd(s) - s, m_bytesExamined);
}
