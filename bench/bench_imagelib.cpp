// The image library's row conversion and box resampling beside plain loops
// doing the same arithmetic. Each conversion turns 64 rows of 2,048 RGBA8888
// pixels (the widest row the library converts between two formats) into
// BGR565, BGRA8888 or I8 through ConvertImageFormat; its plain loop packs the
// same pixels one by one. The resample shrinks a 512 x 512 image to 256 x 256
// with the wrapping box filter in linear light; its plain loop sums the same
// four linearised taps and raises them to the same power. Each pair refuses to
// run unless both write the same bytes. Counter: ns_per_pixel (target pixels).
// Instructions of the timed work alone: valgrind --tool=callgrind
// --toggle-collect='*TimeWork*' bench_imagelib --benchmark_filter=NAME.
#include "cl_dll/imagelib/imageconvert.h"
#include "cl_dll/imagelib/imagegamma.h"
#include "cl_dll/imagelib/imageresample.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <vector>

namespace
{
// Taken from the library's own constant, so the benchmark follows it if the working row changes.
constexpr int BENCH_ROW_PIXELS = ImageLib::IMAGE_WORKING_ROW_PIXELS;
constexpr int BENCH_ROWS = 64;
// Has to be even: the plain loop halves it with integer division and reads exactly two source
// pixels per target pixel in each direction.
constexpr int BENCH_RESAMPLE_SIDE = 512;
constexpr float BENCH_GAMMA = 2.2f;

// A linear congruential generator with a fixed seed, so each run converts the same bytes and the
// timings stay comparable.
std::vector<uint8_t> NoiseImage(size_t nPixels)
{
	std::vector<uint8_t> image(nPixels * 4);
	uint32_t nState = 12345;
	for (uint8_t &nByte : image)
	{
		nState = nState * 1664525u + 1013904223u;
		// The top byte is taken because the low bits of a generator modulo 2^32 repeat quickly:
		// the lowest byte would cycle every 256 steps, which is every 64 pixels.
		nByte = static_cast<uint8_t>(nState >> 24);
	}
	return image;
}

// Built on the first call and shared afterwards, so the agreement check and both timed forms read
// identical input. The first call comes from RowFormsAgree, outside the timed loop.
const std::vector<uint8_t> &RowImage()
{
	static const std::vector<uint8_t> s_Image = NoiseImage(static_cast<size_t>(BENCH_ROW_PIXELS) * BENCH_ROWS);
	return s_Image;
}

const std::vector<uint8_t> &ResampleImage()
{
	static const std::vector<uint8_t> s_Image =
		NoiseImage(static_cast<size_t>(BENCH_RESAMPLE_SIDE) * BENCH_RESAMPLE_SIDE);
	return s_Image;
}

void PlainBGR565(const uint8_t *pRGBA, uint8_t *pDst, size_t nPixels)
{
	for (size_t i = 0; i < nPixels; ++i, pRGBA += 4, pDst += 2)
	{
		// Red lands in the top five bits, green in the middle six, blue in the low five. Red 255,
		// green 128, blue 8 gives 63488 + 1024 + 1 = 64513, or 0xFC01.
		const unsigned nWord = ((pRGBA[0] >> 3u) << 11) | ((pRGBA[1] >> 2u) << 5) | (pRGBA[2] >> 3u);
		// Stored low byte first by hand, so the result doesn't depend on the host's byte order;
		// 0xFC01 becomes 01 FC.
		pDst[0] = static_cast<uint8_t>(nWord);
		pDst[1] = static_cast<uint8_t>(nWord >> 8);
	}
}

void PlainBGRA8888(const uint8_t *pRGBA, uint8_t *pDst, size_t nPixels)
{
	for (size_t i = 0; i < nPixels; ++i, pRGBA += 4, pDst += 4)
	{
		pDst[0] = pRGBA[2];
		pDst[1] = pRGBA[1];
		pDst[2] = pRGBA[0];
		pDst[3] = pRGBA[3];
	}
}

// The weights add up to 1000, so white stays 255. The division truncates: pure green gives 587 *
// 255 / 1000 = 149.
void PlainI8(const uint8_t *pRGBA, uint8_t *pDst, size_t nPixels)
{
	for (size_t i = 0; i < nPixels; ++i, pRGBA += 4, ++pDst)
		pDst[0] = static_cast<uint8_t>((299u * pRGBA[0] + 587u * pRGBA[1] + 114u * pRGBA[2]) / 1000u);
}

uint8_t PlainGammaOut(float flSum)
{
	// Written as a negated comparison so that a NaN also returns 0 and never reaches the
	// conversion to a byte.
	if (!(flSum > 0.0f))
		return 0;
	// The half added here turns the truncating cast into rounding. A sum of 63.75 is a quarter of
	// full scale; raised to 1 / 2.2 it is about 0.5325, which becomes 136.
	const float flValue = std::pow(flSum / 255.0f, 1.0f / BENCH_GAMMA) * 255.0f + 0.5f;
	return static_cast<uint8_t>(std::min(flValue, 255.0f));
}

// Writes nSide / 2 rows of as many pixels, advancing pDst without gaps. The taps stay inside the
// image, so no wrapping is needed here.
void PlainBoxResample(const uint8_t *pSrc, uint8_t *pDst, int nSide)
{
	const float *pLinear = ImageLib::GetLinearisationTable(BENCH_GAMMA);
	const int nHalf = nSide / 2;
	for (int i = 0; i < nHalf; ++i)
	{
		for (int j = 0; j < nHalf; ++j, pDst += 4)
		{
			float flSums[4] = {};
			for (int y = 0; y < 2; ++y)
			{
				// Target row i, column j covers source rows 2i and 2i + 1 and columns 2j and 2j +
				// 1. For i = 1, j = 3 and a side of 512, the first tap starts at byte (2 * 512 +
				// 6) * 4 = 4120.
				const uint8_t *p = pSrc + (static_cast<size_t>(2 * i + y) * nSide + 2 * j) * 4;
				for (int x = 0; x < 2; ++x, p += 4)
				{
					flSums[0] += 0.25f * pLinear[p[0]];
					flSums[1] += 0.25f * pLinear[p[1]];
					flSums[2] += 0.25f * pLinear[p[2]];
					// Alpha is averaged as stored, without the linearisation table, so it also
					// skips the power on the way out.
					flSums[3] += 0.25f * p[3];
				}
			}
			pDst[0] = PlainGammaOut(flSums[0]);
			pDst[1] = PlainGammaOut(flSums[1]);
			pDst[2] = PlainGammaOut(flSums[2]);
			pDst[3] = static_cast<uint8_t>(std::min(flSums[3] + 0.5f, 255.0f));
		}
	}
}

// The target must already hold the whole converted image, since only its data pointer is passed
// on.
void LibraryRows(const std::vector<uint8_t> &source, std::vector<uint8_t> &target, ImageLib::ImageFormat format)
{
	ImageLib::ConvertImageFormat(source.data(), ImageLib::IMAGE_FORMAT_RGBA8888, target.data(), format,
								 BENCH_ROW_PIXELS, BENCH_ROWS);
}

void LibraryResample(const std::vector<uint8_t> &source, std::vector<uint8_t> &target)
{
	ImageLib::ResampleInfo info;
	info.m_pSrc = source.data();
	info.m_pDest = target.data();
	info.m_nSrcWidth = info.m_nSrcHeight = BENCH_RESAMPLE_SIDE;
	info.m_nDestWidth = info.m_nDestHeight = BENCH_RESAMPLE_SIDE / 2;
	info.m_flSrcGamma = info.m_flDestGamma = BENCH_GAMMA;
	ImageLib::ResampleRGBA8888(info);
}

using PlainRowsFn = void (*)(const uint8_t *, uint8_t *, size_t);

// Both forms of a row conversion, to check they agree before timing either.
bool RowFormsAgree(ImageLib::ImageFormat format, PlainRowsFn pfnPlain)
{
	const std::vector<uint8_t> &source = RowImage();
	const size_t nPixels = source.size() / 4;
	// Sized by the target format's bytes per pixel, which must match what pfnPlain writes for each
	// pixel.
	std::vector<uint8_t> library(nPixels * ImageLib::SizeInBytes(format));
	std::vector<uint8_t> plain(library.size());
	LibraryRows(source, library, format);
	pfnPlain(source.data(), plain.data(), nPixels);
	// Compares every byte with no tolerance, so a rounding difference of one is enough to refuse
	// the run.
	return library == plain;
}

bool ResampleFormsAgree()
{
	const std::vector<uint8_t> &source = ResampleImage();
	// Half the side in both directions leaves a quarter of the pixels, still four bytes each.
	std::vector<uint8_t> library(source.size() / 4);
	std::vector<uint8_t> plain(library.size());
	LibraryResample(source, library);
	PlainBoxResample(source.data(), plain.data(), BENCH_RESAMPLE_SIDE);
	return library == plain;
}

void ReportPixels(benchmark::State &state, double flSeconds, size_t nPixels)
{
	// At least one run is assumed, which keeps the division below from dividing by zero.
	const double flRuns = static_cast<double>(std::max<int64_t>(state.iterations(), 1));
	state.counters["ns_per_pixel"] = flSeconds * 1e9 / (flRuns * static_cast<double>(nPixels));
}

// Kept out of line so that an instruction count can be limited to the timed work
// (valgrind --tool=callgrind --toggle-collect='*TimeWork*').
template <typename Work>
[[gnu::noinline]] void TimeWork(benchmark::State &state, size_t nPixels, Work work)
{
	// Sums only the time around work(), so the counter leaves out the benchmark loop's own
	// bookkeeping.
	double flSeconds = 0.0;
	for (auto _ : state)
	{
		const auto start = std::chrono::steady_clock::now();
		work();
		flSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
	}
	// Has to follow the loop, when the iteration count is final.
	ReportPixels(state, flSeconds, nPixels);
}

void BM_ConvertRows(benchmark::State &state, ImageLib::ImageFormat format, PlainRowsFn pfnPlain)
{
	if (!RowFormsAgree(format, pfnPlain))
	{
		state.SkipWithError("the library and the plain loop wrote different bytes");
		return;
	}
	const std::vector<uint8_t> &source = RowImage();
	std::vector<uint8_t> target(source.size() / 4 * ImageLib::SizeInBytes(format));
	// The target is allocated beforehand, so the timed work contains only the conversion.
	TimeWork(state, source.size() / 4, [&] {
		LibraryRows(source, target, format);
		// Exposing the pointer and then clobbering memory stops the compiler from dropping writes
		// that nothing reads.
		benchmark::DoNotOptimize(target.data());
		benchmark::ClobberMemory();
	});
}

// Makes the same agreement check as the library's benchmark, so neither half of a pair reports a
// time alone when the bytes differ.
void BM_PlainRows(benchmark::State &state, ImageLib::ImageFormat format, PlainRowsFn pfnPlain)
{
	if (!RowFormsAgree(format, pfnPlain))
	{
		state.SkipWithError("the library and the plain loop wrote different bytes");
		return;
	}
	const std::vector<uint8_t> &source = RowImage();
	std::vector<uint8_t> target(source.size() / 4 * ImageLib::SizeInBytes(format));
	TimeWork(state, source.size() / 4, [&] {
		pfnPlain(source.data(), target.data(), source.size() / 4);
		benchmark::DoNotOptimize(target.data());
		benchmark::ClobberMemory();
	});
}

void BM_BoxResample512(benchmark::State &state)
{
	if (!ResampleFormsAgree())
	{
		state.SkipWithError("the library and the plain loop wrote different bytes");
		return;
	}
	const std::vector<uint8_t> &source = ResampleImage();
	std::vector<uint8_t> target(source.size() / 4);
	// Counts target pixels, 65,536, rather than the 262,144 source pixels read.
	TimeWork(state, target.size() / 4, [&] {
		LibraryResample(source, target);
		benchmark::DoNotOptimize(target.data());
		benchmark::ClobberMemory();
	});
}

void BM_PlainBoxResample512(benchmark::State &state)
{
	if (!ResampleFormsAgree())
	{
		state.SkipWithError("the library and the plain loop wrote different bytes");
		return;
	}
	const std::vector<uint8_t> &source = ResampleImage();
	std::vector<uint8_t> target(source.size() / 4);
	TimeWork(state, target.size() / 4, [&] {
		PlainBoxResample(source.data(), target.data(), BENCH_RESAMPLE_SIDE);
		benchmark::DoNotOptimize(target.data());
		benchmark::ClobberMemory();
	});
}
} // namespace

// Format and plain loop must belong together, as the library's benchmark also uses the loop for
// its check.
BENCHMARK_CAPTURE(BM_ConvertRows, ToBGR565, ImageLib::IMAGE_FORMAT_BGR565, PlainBGR565)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_PlainRows, ToBGR565, ImageLib::IMAGE_FORMAT_BGR565, PlainBGR565)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ConvertRows, ToBGRA8888, ImageLib::IMAGE_FORMAT_BGRA8888, PlainBGRA8888)
	->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_PlainRows, ToBGRA8888, ImageLib::IMAGE_FORMAT_BGRA8888, PlainBGRA8888)
	->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ConvertRows, ToI8, ImageLib::IMAGE_FORMAT_I8, PlainI8)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_PlainRows, ToI8, ImageLib::IMAGE_FORMAT_I8, PlainI8)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BoxResample512)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainBoxResample512)->Unit(benchmark::kMicrosecond);
