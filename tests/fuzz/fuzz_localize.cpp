// Language files and formats: any bytes read as a language file through the
// localisation service give tokens whose names and texts keep their limits,
// and every token's text, and the bytes themselves, used as a format with
// arguments or variables fill buffers of any size without writing past them
// and always terminated.
#include "fuzzgame.h"

#include "engine/gui/guifiles.h"
#include "engine/gui/localize.h"
#include "engine/gui/localizefile.h"
#include "ostrum0/dbg.h"
#include "ostrum1/keyvalues/keyvalues.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <cwchar>
#include <string>

namespace localizefuzz
{
constexpr wchar_t CANARY = 0x5A5A;
constexpr std::size_t OUTPUT_CHARS = 96;
// Buffer sizes in bytes, down to one too small for the terminator.
constexpr std::size_t BUFFER_BYTES[] = {0, sizeof(wchar_t) - 1, sizeof(wchar_t), 7 * sizeof(wchar_t),
										OUTPUT_CHARS * sizeof(wchar_t)};
// How many tokens of one input are used as formats.
constexpr int FORMAT_TOKENS = 32;

SpewRetval_t QuietSpew(SpewType_t, const char *)
{
	return SPEW_CONTINUE;
}

// The output past the buffer's size is untouched; a buffer with room is terminated inside it.
void CheckOutput(const wchar_t *pOutput, std::size_t nBytes)
{
	const std::size_t nChars = nBytes / sizeof(wchar_t);
	for (std::size_t i = nChars; i < OUTPUT_CHARS + 1; ++i)
	{
		if (pOutput[i] != CANARY)
			__builtin_trap();
	}
	if (nChars > 0 && !std::wmemchr(pOutput, L'\0', nChars))
		__builtin_trap();
}

void FillEveryWay(CGuiLocalize &localize, KeyValues *pVariables, const wchar_t *pszFormat, const char *pszNarrow)
{
	wchar_t output[OUTPUT_CHARS + 1];
	for (std::size_t nBytes : BUFFER_BYTES)
	{
		std::wmemset(output, CANARY, OUTPUT_CHARS + 1);
		localize.ConstructString(output, nBytes, pszFormat, 3, L"one", L"two", static_cast<const wchar_t *>(nullptr));
		CheckOutput(output, nBytes);
		std::wmemset(output, CANARY, OUTPUT_CHARS + 1);
		localize.ConstructString(output, nBytes, pszNarrow, pVariables);
		CheckOutput(output, nBytes);
		std::wmemset(output, CANARY, OUTPUT_CHARS + 1);
		localize.ConvertANSIToUnicode(pszNarrow, output, nBytes);
		CheckOutput(output, nBytes);
		// The same sizes for narrow text, counted in bytes.
		const std::size_t nNarrowBytes = nBytes / sizeof(wchar_t);
		char narrow[OUTPUT_CHARS + 1];
		std::memset(narrow, 'Z', sizeof(narrow));
		const int written = localize.ConvertUnicodeToANSI(pszFormat, narrow, nNarrowBytes);
		if (written < 0 || (nNarrowBytes > 0 && static_cast<std::size_t>(written) >= nNarrowBytes) ||
			(nNarrowBytes == 0 && written != 0) || (nNarrowBytes > 0 && narrow[written] != '\0'))
			__builtin_trap();
		for (std::size_t i = nNarrowBytes; i < sizeof(narrow); ++i)
		{
			if (narrow[i] != 'Z')
				__builtin_trap();
		}
	}
}
} // namespace localizefuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *pData, size_t size)
{
	SpewOutputFunc(localizefuzz::QuietSpew);
	static const CFuzzGame s_Game("fuzz_localize");
	SetGuiFileSystem(s_Game.FileSystem());
	s_Game.Write("fuzz_english.txt", pData, size);

	CGuiLocalize localize;
	localize.AddFile("scripts/fuzz_%language%.txt");
	KeyValues *pVariables = new KeyValues("DialogVariables");
	pVariables->SetString("name", "Ann");
	pVariables->SetInt("count", 3);
	pVariables->SetWideString("wide", L"\u00e9t\u00e9");

	int nFormats = 0;
	for (HLocalizedString i = localize.GetFirstStringIndex(); i != INVALID_LOCALIZED_STRING;
		 i = localize.GetNextStringIndex(i))
	{
		const char *pszName = localize.GetNameByIndex(i);
		const wchar_t *pszText = localize.GetValueByIndex(i);
		if (!pszName || !pszText || !pszName[0] || std::strlen(pszName) > MAX_LOCALIZE_TOKEN_NAME_BYTES ||
			std::wcslen(pszText) > MAX_LOCALIZED_TEXT_CHARS)
			__builtin_trap();
		// Found again by its name, a "#" before it.
		if (localize.Find(("#" + std::string(pszName)).c_str()) != pszText)
			__builtin_trap();
		if (nFormats++ < localizefuzz::FORMAT_TOKENS)
			localizefuzz::FillEveryWay(localize, pVariables, pszText, pszName);
	}

	// The bytes themselves as a format, up to their first zero.
	const char *pszBytes = reinterpret_cast<const char *>(pData);
	const std::string narrow(pszBytes, strnlen(pszBytes, size));
	std::wstring wide(narrow.size() + 1, L'\0');
	localize.ConvertANSIToUnicode(narrow.c_str(), wide.data(), wide.size() * sizeof(wchar_t));
	localizefuzz::FillEveryWay(localize, pVariables, wide.c_str(), narrow.c_str());

	pVariables->Destroy();
	SetGuiFileSystem(nullptr);
	return 0;
}
