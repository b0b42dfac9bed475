// Writes a model description as a studio model image: the records as the model
// code reads them in place (header first, then each kind's array, the per-bone
// animation chains after their animations), followed by the strings every
// record names. Identical descriptions give identical bytes.
#pragma once

#include "game_shared/studio/studioattachment.h"
#include "modeldesc.h"

#include <cstddef>
#include <string>
#include <vector>

struct StudioImageBytes_t
{
	std::vector<unsigned char> m_Bytes;
	// Where the strings start: a multiple of 16; the records lie before it.
	std::size_t m_nStringsStart = 0;
	// The data of animation block 1, for the ".ani" file; empty when no
	// animation lies in a block.
	std::vector<unsigned char> m_AnimBlock;
};

// The ".ani" file of a model's animation blocks: "models/NAME.ani" for the
// model name "NAME.mdl".
std::string AnimBlockFileName(const std::string &modelName);

// The header bytes the model code leaves unread, where the host keeps the
// model's bounds: the minimum at 92, the maximum at 104.
constexpr std::size_t STUDIO_HEADER_MINS_OFFSET = 92;
constexpr std::size_t STUDIO_HEADER_MAXS_OFFSET = 104;

StudioImageBytes_t WriteStudioImage(const ModelDesc_t &desc);
