/*
 * Builds each file in memory as a head, a section table and then the sections, all appended to one
 * byte vector. The table goes out before the data, so every offset is worked out first, and the
 * padding added later must land on those same positions. The structs are copied as they lie in
 * memory.
 */
#include "modelfilewriter.h"

#include "modelfileformat.h"

#include <cstring>

namespace
{
void Append(std::vector<unsigned char> &bytes, const void *pData, std::size_t nSize)
{
	// An empty vector may give a null pointer, which memcpy must not get even for zero bytes.
	if (nSize == 0)
		return;
	const std::size_t nOldSize = bytes.size();
	bytes.resize(nOldSize + nSize);
	std::memcpy(bytes.data() + nOldSize, pData, nSize);
}

void PadToSection(std::vector<unsigned char> &bytes)
{
	while (bytes.size() % MODEL_SECTION_ALIGN)
		bytes.push_back(0);
}

ModelFileHead_t FileHead(std::uint32_t nKind, std::size_t nSections)
{
	ModelFileHead_t head;
	std::memcpy(head.m_Signature, MODEL_FILE_SIGNATURE, sizeof(head.m_Signature));
	head.m_nKind = nKind;
	head.m_nVersion = MODEL_FILE_VERSION;
	head.m_nSections = static_cast<std::uint32_t>(nSections);
	return head;
}
} // namespace

std::vector<unsigned char> WriteModelFile(const StudioImageBytes_t &image, const std::string &collision)
{
	// The image writer pads to 16 before the strings, so their section is aligned with no gap
	// after the records.
	const std::uint32_t nStringsStart = static_cast<std::uint32_t>(image.m_nStringsStart);
	const std::uint32_t nImageSize = static_cast<std::uint32_t>(image.m_Bytes.size());
	std::vector<ModelFileSection_t> sections = {
		{MODEL_SECTION_RECORDS, 0, nStringsStart, 0},
		{MODEL_SECTION_STRINGS, nStringsStart, nImageSize - nStringsStart, 0},
	};
	// The extra byte is the closing zero, which c_str() supplies when the text is appended.
	if (!collision.empty())
		sections.push_back({MODEL_SECTION_COLLISION, 0, static_cast<std::uint32_t>(collision.size() + 1), 0});

	const ModelFileHead_t head = FileHead(MODEL_FILE_KIND_MODEL, sections.size());

	// The image starts after the table; the strings follow the records directly.
	std::uint32_t nImageStart = sizeof(head) + static_cast<std::uint32_t>(sections.size() * sizeof(ModelFileSection_t));
	// Rounds up to the alignment: two sections give 16 + 32 = 48, three give 64.
	nImageStart = (nImageStart + MODEL_SECTION_ALIGN - 1) / MODEL_SECTION_ALIGN * MODEL_SECTION_ALIGN;
	sections[0].m_nOffset = nImageStart;
	sections[1].m_nOffset = nImageStart + nStringsStart;
	// An image of 100 bytes at 64 ends at 164, so the collision text starts at 176.
	if (sections.size() > 2)
		sections[2].m_nOffset = (nImageStart + nImageSize + MODEL_SECTION_ALIGN - 1) / MODEL_SECTION_ALIGN * MODEL_SECTION_ALIGN;

	std::vector<unsigned char> bytes;
	Append(bytes, &head, sizeof(head));
	for (const ModelFileSection_t &section : sections)
		Append(bytes, &section, sizeof(section));
	PadToSection(bytes);
	Append(bytes, image.m_Bytes.data(), image.m_Bytes.size());
	if (!collision.empty())
	{
		PadToSection(bytes);
		Append(bytes, collision.c_str(), collision.size() + 1);
	}
	return bytes;
}

std::vector<unsigned char> WriteAnimBlockFile(const std::vector<unsigned char> &blockData)
{
	const ModelFileHead_t head = FileHead(MODEL_FILE_KIND_ANIMATION_BLOCKS, 1);
	// 16 + 16 + 15 = 47, which the division below brings to 32.
	const std::uint32_t nStart = sizeof(head) + sizeof(ModelFileSection_t) + MODEL_SECTION_ALIGN - 1;
	const ModelFileSection_t section{MODEL_SECTION_ANIMATION_BLOCKS, nStart / MODEL_SECTION_ALIGN * MODEL_SECTION_ALIGN,
									 static_cast<std::uint32_t>(blockData.size()), 0};
	std::vector<unsigned char> bytes;
	Append(bytes, &head, sizeof(head));
	Append(bytes, &section, sizeof(section));
	PadToSection(bytes);
	Append(bytes, blockData.data(), blockData.size());
	return bytes;
}
