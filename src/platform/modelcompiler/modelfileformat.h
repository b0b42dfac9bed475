// The layout of the host's compiled studio model files (".mdl") and their
// animation block files (".ani"): little-endian, a file head, a section table
// and the sections it names. The records section of a model holds the model's
// records as the model code reads them in place, the strings section follows it
// directly (record names lead into it), so the two together form one image.
#pragma once

#include <cstdint>

// "VTMF": the first four bytes of every compiled file.
constexpr char MODEL_FILE_SIGNATURE[4] = {'V', 'T', 'M', 'F'};
constexpr std::uint32_t MODEL_FILE_VERSION = 1;

// What a file holds.
constexpr std::uint32_t MODEL_FILE_KIND_MODEL = 1;
constexpr std::uint32_t MODEL_FILE_KIND_ANIMATION_BLOCKS = 2;

// Section kinds.
constexpr std::uint32_t MODEL_SECTION_RECORDS = 1;
constexpr std::uint32_t MODEL_SECTION_STRINGS = 2;
constexpr std::uint32_t MODEL_SECTION_COLLISION = 3;
constexpr std::uint32_t MODEL_SECTION_ANIMATION_BLOCKS = 4;

// Every section starts at a multiple of this from the file's start.
constexpr std::uint32_t MODEL_SECTION_ALIGN = 16;
// A file names at most this many sections.
constexpr std::uint32_t MODEL_FILE_MAX_SECTIONS = 8;

struct ModelFileHead_t
{
	char m_Signature[4];
	std::uint32_t m_nKind;
	std::uint32_t m_nVersion;
	std::uint32_t m_nSections;
};
static_assert(sizeof(ModelFileHead_t) == 16);

struct ModelFileSection_t
{
	std::uint32_t m_nKind;
	std::uint32_t m_nOffset; // from the file's start
	std::uint32_t m_nSize;
	std::uint32_t m_nReserved; // 0
};
static_assert(sizeof(ModelFileSection_t) == 16);
