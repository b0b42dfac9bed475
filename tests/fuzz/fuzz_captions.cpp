// Close captions over arbitrary bytes: a caption text (wide characters, tags
// and all) given to the element directly, through a token of the caption
// table and inside a sentence, with trace levels, subtitles and panel sizes
// the input picks; then frames of ageing, layout and paint. Nothing may crash,
// hang, read or write out of bounds, divide by zero or leak.
#include "fuzzguibinding.h"

#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/hud/closecaption/closecaptioncvars.h"
#include "cl_dll/hud/closecaption/hudclosecaption.h"
#include "cl_dll/hud/hudcvars.h"
#include "engine/gui/guiservices.h"
#include "interfaces/globalvars.h"
#include "interfaces/iqguilocalize.h"
#include "ostrum0/dbg.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace
{
SpewRetval_t QuietCaptionSpew(SpewType_t, const char *)
{
	return SPEW_CONTINUE;
}

const char *const FUZZ_CAPTION_SCHEME = R"("Scheme"
{
	"Colors"	{ "White" "255 255 255 255" "Black" "0 0 0 255" }
	"BaseSettings"	{ "Panel.FgColor" "White" "Panel.BgColor" "Black" }
	"Fonts"
	{
		"Default"			{ "1" { "name" "DejaVu Sans" "tall" "16" } }
		"CloseCaption_Normal"		{ "1" { "name" "DejaVu Sans" "tall" "16" } }
		"CloseCaption_Italic"		{ "1" { "name" "DejaVu Sans" "tall" "16" } }
		"CloseCaption_Bold"		{ "1" { "name" "DejaVu Sans" "tall" "16" } }
		"CloseCaption_BoldItalic"	{ "1" { "name" "DejaVu Sans" "tall" "16" } }
	}
}
)";

// Most frames of ageing and painting one input runs.
constexpr int FUZZ_CAPTION_FRAMES = 8;
// Characters of caption markup, so that short inputs make tags often.
constexpr wchar_t FUZZ_CAPTION_ALPHABET[] = L"<>:,-! 0123456789BIabcdefghijklmnopqrstuvwxyz";

// A wide text: each input byte a markup character, a byte, or with the next a whole character.
std::wstring CaptionTextOf(FuzzedDataProvider &data, size_t nMax)
{
	std::wstring text;
	while (text.size() < nMax && data.remaining_bytes() > 0)
	{
		const uint8_t byte = data.ConsumeIntegral<uint8_t>();
		if (byte < 0x80)
			text += FUZZ_CAPTION_ALPHABET[byte % (sizeof(FUZZ_CAPTION_ALPHABET) / sizeof(wchar_t) - 1)];
		else if (byte < 0xF0)
			text += static_cast<wchar_t>(byte);
		else
			text += static_cast<wchar_t>(data.ConsumeIntegral<uint16_t>());
	}
	return text;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *pData, size_t nSize)
{
	static const CFuzzGame s_Game("fuzz_captions");
	static fuzzguibinding::CFuzzFontSurface s_Surface;
	static fuzzguibinding::FuzzGuiServices_t s_Services(s_Surface);
	static CSharedFrameState s_Globals;
	static const bool s_bBound = [] {
		SpewOutputFunc(QuietCaptionSpew);
		fuzzguibinding::BindFuzzGui(s_Game, FUZZ_CAPTION_SCHEME, s_Services);
		g_pFrameState = &s_Globals;
		return true;
	}();
	(void)s_bBound;

	FuzzedDataProvider data(pData, nSize);
	closecaption.SetValue(1);
	cc_captiontrace.SetValue(data.ConsumeIntegralInRange<int>(0, 2));
	cc_subtitles.SetValue(data.ConsumeBool() ? 1 : 0);
	const int nWide = data.ConsumeIntegralInRange<int>(-8, 700);
	const int nTall = data.ConsumeIntegralInRange<int>(-8, 500);
	const float flDuration = data.ConsumeFloatingPointInRange<float>(-10.0f, 100.0f);
	const bool bFromPlayer = data.ConsumeBool();
	const std::wstring text = CaptionTextOf(data, CCaptionItem::TEXT_SIZE + 64);
	const std::string sentence = data.ConsumeRandomLengthString(512);

	GuiLocalize().AddString("FuzzCaption.Token", text.c_str(), "resource/fuzzcaptions.txt");
	CHudCloseCaption caption("CHudCloseCaption");
	caption.SetBounds(0, 0, nWide, nTall);
	caption.InvalidateLayout(true, true);
	caption.LevelInit();
	caption.ProcessCaption(text.c_str(), flDuration, "FuzzCaption.Direct", bFromPlayer);
	caption.EmitCaption("FuzzCaption.Token", flDuration, bFromPlayer);
	caption.ProcessSentenceCaption(sentence.c_str());
	caption.ProcessSentenceCaption(("FuzzCaption.Key FuzzCaption.Token " + sentence).c_str());
	for (int i = 0; i < FUZZ_CAPTION_FRAMES; ++i)
	{
		s_Globals.m_flFrameTime = 0.05f + 0.3f * static_cast<float>(i);
		s_Globals.m_flCurTime += s_Globals.m_flFrameTime;
		++s_Globals.m_nTickCount;
		caption.OnTick();
		caption.Paint();
	}
	return 0;
}
