/*
 * Counts the finite numbers in a key's text to decide whether it fits a named type, and words what
 * each type needs for messages; the two functions keep separate lists of type names, so a new type
 * must be added to both.
 */
#include "engine/level/keyvaluetype.h"

#include <charconv>
#include <cmath>

namespace
{
// The count of numbers the text holds, separated by spaces; -1 when any word is
// not a finite number.
int CountNumbers(std::string_view text)
{
	int count = 0;
	size_t pos = 0;
	for (;;)
	{
		while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t'))
			++pos;
		if (pos == text.size())
			return count;
		const char *pszBegin = text.data() + pos;
		const char *pszEnd = text.data() + text.size();
		// std::from_chars takes no leading plus sign, so "+5" would be refused without this step.
		if (*pszBegin == '+')
			++pszBegin;
		double value = 0.0;
		auto [pszStop, error] = std::from_chars(pszBegin, pszEnd, value);
		// A number must end at a blank or at the end of the text: "12abc" parses as 12 but stops
		// at 'a', so the whole text gives -1.
		if (error != std::errc() || !std::isfinite(value) || (pszStop != pszEnd && *pszStop != ' ' && *pszStop != '\t'))
			return -1;
		pos = static_cast<size_t>(pszStop - text.data());
		++count;
	}
}
} // namespace

bool ValueFitsType(std::string_view type, std::string_view value)
{
	const int numbers = CountNumbers(value);
	if (type == "float" || type == "integer" || type == "boolean")
		return numbers == 1;
	if (type == "vector")
		return numbers == 3;
	if (type == "color")
		return numbers == 3 || numbers == 4;
	return true;
}

const char *TypeExpectation(std::string_view type)
{
	if (type == "integer" || type == "boolean")
		return "a whole number";
	if (type == "float")
		return "a number";
	if (type == "vector")
		return "three numbers";
	if (type == "color")
		return "three or four numbers (red green blue, and alpha)";
	return "text";
}
