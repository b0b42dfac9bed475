/*
 * Expands a printf-style format against an array of doubles, one conversion at a time.
 * FormatDetailNumbers copies plain text, cuts out each conversion with DetailConversionEnd and
 * hands it to AppendDetailNumber along with the next unused number.
 */
#include "engine/services/standindetail.h"

#include <cstdio>
#include <cstring>

namespace
{
constexpr const char *DETAIL_FLAGS = "-+ #0";
constexpr const char *DETAIL_WHOLE_CONVERSIONS = "diux";
constexpr const char *DETAIL_REAL_CONVERSIONS = "fFgGeE";

bool IsDetailDigit(char c)
{
	return c >= '0' && c <= '9';
}

// The end of the conversion that starts at the percent sign: past its letter.
const char *DetailConversionEnd(const char *pszPercent)
{
	const char *p = pszPercent + 1;
	// strchr also finds the terminator, so without the test of *p this would run past the end of
	// the format.
	while (*p && std::strchr(DETAIL_FLAGS, *p))
		++p;
	while (IsDetailDigit(*p))
		++p;
	if (*p == '.')
	{
		++p;
		while (IsDetailDigit(*p))
			++p;
	}
	// A format that ends inside a conversion stops at its terminator, which ends the caller's
	// loop.
	return *p ? p + 1 : p;
}

// Appends one conversion (its text from the percent sign to its letter) of the number.
void AppendDetailNumber(std::string &text, const std::string &conversion, double flNumber)
{
	const char letter = conversion.back();
	// Whole numbers are widened to long long, so the length goes in before the letter: "%5d"
	// becomes "%5lld".
	std::string format = conversion.substr(0, conversion.size() - 1);
	char buffer[64];
	if (letter == 'd' || letter == 'i')
		std::snprintf(buffer, sizeof(buffer), (format + "lld").c_str(), static_cast<long long>(flNumber));
	else if (letter == 'u' || letter == 'x')
		std::snprintf(buffer, sizeof(buffer), (format + "ll" + letter).c_str(),
					  static_cast<unsigned long long>(static_cast<long long>(flNumber)));
	else
		std::snprintf(buffer, sizeof(buffer), conversion.c_str(), flNumber);
	text += buffer;
}
} // namespace

std::string FormatDetailNumbers(const char *pszFormat, const double *pflNumbers, size_t nNumbers)
{
	std::string text;
	size_t nUsed = 0;
	for (const char *p = pszFormat; *p;)
	{
		if (*p != '%')
		{
			text += *p++;
			continue;
		}
		if (p[1] == '%')
		{
			text += '%';
			p += 2;
			continue;
		}
		const char *pEnd = DetailConversionEnd(p);
		const std::string conversion(p, pEnd);
		// A lone percent sign at the end has no letter and is copied as it stands.
		const char letter = conversion.size() > 1 ? conversion.back() : '\0';
		const bool bKnown = letter && (std::strchr(DETAIL_WHOLE_CONVERSIONS, letter) ||
									   std::strchr(DETAIL_REAL_CONVERSIONS, letter));
		if (bKnown && nUsed < nNumbers)
			AppendDetailNumber(text, conversion, pflNumbers[nUsed++]);
		else
			text += conversion;
		p = pEnd;
	}
	return text;
}
