// CScanFormat: the format of CUtlStreamBuffer::Scanf, checked at compile time
// against the arguments of the call: each conversion must meet a pointer to its
// own type (%c char, %d %i %x int, %u unsigned int, %f float), and every argument
// must have its conversion. Anything else, %s among it, does not compile.
#pragma once

#include <cstddef>
#include <type_traits>

namespace scanformat
{
// Never defined: a format that does not fit its arguments reaches it during the
// compile-time check, which stops compilation there.
void FormatDoesNotFitTheArguments();

// The conversion letter a pointer to T is scanned with, or 0 for none.
template <class T> consteval char ConversionOf()
{
	if constexpr (std::is_same_v<T, char>)
		return 'c';
	else if constexpr (std::is_same_v<T, int>)
		return 'd';
	else if constexpr (std::is_same_v<T, unsigned int>)
		return 'u';
	else if constexpr (std::is_same_v<T, float>)
		return 'f';
	else
		return 0;
}

consteval bool Accepts(char letter, char conversion)
{
	switch (letter)
	{
	case 'c':
	case 'u':
	case 'f':
		return conversion == letter;
	case 'd':
	case 'i':
	case 'x':
		return conversion == 'd';
	default:
		return false;
	}
}

template <class... Args> consteval void Check(const char *pFormat)
{
	const char conversions[] = {ConversionOf<Args>()..., 0};
	size_t next = 0;
	for (const char *p = pFormat; *p; ++p)
	{
		if (*p != '%')
			continue;
		++p;
		if (next >= sizeof...(Args) || !Accepts(*p, conversions[next]))
			FormatDoesNotFitTheArguments();
		++next;
	}
	if (next != sizeof...(Args))
		FormatDoesNotFitTheArguments();
}
} // namespace scanformat

template <class... Args> class CScanFormat
{
public:
	consteval CScanFormat(const char *pFormat) : m_pFormat(pFormat) { scanformat::Check<Args...>(pFormat); }

	const char *Get() const { return m_pFormat; }

private:
	const char *m_pFormat;
};
