/*
 * Turns a model's bytes, compiled or description text, into a checked image that can be read in
 * place. A text is compiled in memory first, so both kinds pass through the same reader. Checks go
 * from the outside in: the head, each section's range, how the sections lie together, then the
 * image itself, each stage relying on the ones before. Reasons are strings, and an empty one means
 * no fault. Animation block data comes last because its checks need the model's header, and a
 * fault there costs the block animations but not the model.
 */
#include "engine/level/studiomodelloader.h"

#include "engine/host/gamefiles.h"
#include "engine/level/resourcename.h"
#include "game_shared/studio/studiomodelimage.h"
#include "modelcompiler/modelcompile.h"
#include "modelcompiler/modelfileformat.h"
#include "modelcompiler/studioimagewriter.h"

#include <cstdint>
#include <cstring>
#include <optional>

namespace
{
// The sections of a model file, once each is known to lie inside it.
struct ModelFileSections_t
{
	std::optional<ModelFileSection_t> m_Records;
	std::optional<ModelFileSection_t> m_Strings;
	std::optional<ModelFileSection_t> m_Collision;
};

std::string ModelFileHeadFault(std::string_view bytes, std::uint32_t nKind, ModelFileHead_t &head)
{
	if (bytes.size() < sizeof(head))
		return "shorter than a model file head";
	// Copied out instead of cast, since the bytes of a string_view need not be aligned for the
	// struct.
	std::memcpy(&head, bytes.data(), sizeof(head));
	if (std::memcmp(head.m_Signature, MODEL_FILE_SIGNATURE, sizeof(head.m_Signature)) != 0)
		return "not a compiled model file";
	if (head.m_nKind != nKind)
		return "kind " + std::to_string(head.m_nKind) + (nKind == MODEL_FILE_KIND_MODEL ? " is not a model" : " is not an animation block file");
	if (head.m_nVersion != MODEL_FILE_VERSION)
		return "format version " + std::to_string(head.m_nVersion) + ", this host reads version " +
			   std::to_string(MODEL_FILE_VERSION);
	if (head.m_nSections > MODEL_FILE_MAX_SECTIONS)
		return std::to_string(head.m_nSections) + " sections, at most " + std::to_string(MODEL_FILE_MAX_SECTIONS);
	// The count is capped just above, so the product stays small. Once this holds, callers copy
	// table entries without testing the range again.
	if (bytes.size() < sizeof(head) + head.m_nSections * sizeof(ModelFileSection_t))
		return "the section table runs past the end of the file";
	return "";
}

std::string ModelFileSectionFault(std::string_view bytes, const ModelFileSection_t &section,
								  ModelFileSections_t &sections)
{
	// Summed in 64 bits: in 32 bits an offset of 0xFFFFFFF0 and a size of 0x20 would wrap to 0x10
	// and pass the test below.
	const std::uint64_t nEnd = static_cast<std::uint64_t>(section.m_nOffset) + section.m_nSize;
	if (nEnd > bytes.size())
		return "section " + std::to_string(section.m_nKind) + " runs past the end of the file";
	if (section.m_nOffset % MODEL_SECTION_ALIGN)
		return "section " + std::to_string(section.m_nKind) + " is misaligned";
	// One slot for each known kind: a filled slot exposes a second section here, and an empty one
	// a missing section in the layout check.
	std::optional<ModelFileSection_t> *pSlot = nullptr;
	if (section.m_nKind == MODEL_SECTION_RECORDS)
		pSlot = &sections.m_Records;
	else if (section.m_nKind == MODEL_SECTION_STRINGS)
		pSlot = &sections.m_Strings;
	else if (section.m_nKind == MODEL_SECTION_COLLISION)
		pSlot = &sections.m_Collision;
	else
		return "unknown section kind " + std::to_string(section.m_nKind);
	if (pSlot->has_value())
		return "a second section of kind " + std::to_string(section.m_nKind);
	*pSlot = section;
	return "";
}

std::string ModelFileLayoutFault(std::string_view bytes, const ModelFileSections_t &sections)
{
	if (!sections.m_Records || !sections.m_Strings)
		return "no records or no strings section";
	const ModelFileSection_t &records = *sections.m_Records;
	const ModelFileSection_t &strings = *sections.m_Strings;
	if (records.m_nSize < sizeof(StudioHeader_t))
		return "the records section is smaller than a model header";
	// ReadStudioModelFile copies records and strings as one run of bytes, so a gap or another
	// order would put the wrong bytes into the image.
	if (strings.m_nOffset != static_cast<std::uint64_t>(records.m_nOffset) + records.m_nSize)
		return "the strings do not follow the records";
	// The size is tested first because size - 1 would otherwise index outside the section. A zero
	// as the last byte stops any text in the section from running past its end.
	if (!strings.m_nSize || bytes[strings.m_nOffset + strings.m_nSize - 1])
		return "the strings section does not end a text";
	const std::optional<ModelFileSection_t> &collision = sections.m_Collision;
	if (collision && (!collision->m_nSize || bytes[collision->m_nOffset + collision->m_nSize - 1]))
		return "the collision text is not terminated";
	return "";
}

Vector HeaderVector(const std::vector<unsigned char> &image, std::size_t nOffset)
{
	Vector value;
	std::memcpy(&value, image.data() + nOffset, sizeof(value));
	return value;
}
} // namespace

Vector CStudioModelData::Mins() const
{
	return HeaderVector(m_Image, STUDIO_HEADER_MINS_OFFSET);
}

Vector CStudioModelData::Maxs() const
{
	return HeaderVector(m_Image, STUDIO_HEADER_MAXS_OFFSET);
}

const unsigned char *CStudioModelData::AnimationBlockData(int nBlock) const
{
	const StudioHeader_t &header = Header();
	// The header can count blocks while none are loaded, after a refused ".ani" file, so the empty
	// vector is tested as well.
	if (nBlock < 1 || nBlock >= header.m_nAnimBlocks || m_AnimBlocks.empty())
		return nullptr;
	return m_AnimBlocks.data() + header.AnimBlock(nBlock).m_nDataStart;
}

bool IsCompiledModelFile(std::string_view bytes)
{
	return bytes.size() >= sizeof(MODEL_FILE_SIGNATURE) &&
		   std::memcmp(bytes.data(), MODEL_FILE_SIGNATURE, sizeof(MODEL_FILE_SIGNATURE)) == 0;
}

std::shared_ptr<CStudioModelData> ReadStudioModelFile(std::string_view bytes, std::string &reason)
{
	ModelFileHead_t head;
	reason = ModelFileHeadFault(bytes, MODEL_FILE_KIND_MODEL, head);
	if (!reason.empty())
		return nullptr;
	ModelFileSections_t sections;
	// The condition ends the loop at the first fault; going on would let the next section's empty
	// answer wipe out the reason.
	for (std::uint32_t i = 0; i < head.m_nSections && reason.empty(); ++i)
	{
		ModelFileSection_t section;
		std::memcpy(&section, bytes.data() + sizeof(head) + i * sizeof(section), sizeof(section));
		reason = ModelFileSectionFault(bytes, section, sections);
	}
	if (reason.empty())
		reason = ModelFileLayoutFault(bytes, sections);
	if (!reason.empty())
		return nullptr;

	const std::size_t nImageStart = sections.m_Records->m_nOffset;
	const std::size_t nImageSize = sections.m_Records->m_nSize + static_cast<std::size_t>(sections.m_Strings->m_nSize);
	std::vector<unsigned char> image(bytes.begin() + static_cast<long>(nImageStart),
									 bytes.begin() + static_cast<long>(nImageStart + nImageSize));
	// Header() casts the image's bytes to a StudioHeader_t, so no model is built from them until
	// this check has passed.
	reason = ValidateStudioImage(image.data(), image.size());
	if (!reason.empty())
		return nullptr;
	std::string collision;
	// The layout check made sure of a closing zero, so the size is at least 1 and the text is
	// taken without that zero.
	if (sections.m_Collision)
		collision.assign(bytes.data() + sections.m_Collision->m_nOffset, sections.m_Collision->m_nSize - 1);
	return std::make_shared<CStudioModelData>(std::move(image), std::move(collision));
}

std::vector<unsigned char> ReadStudioAnimBlocks(const StudioHeader_t &header, std::string_view bytes, std::string &reason)
{
	ModelFileHead_t head;
	reason = ModelFileHeadFault(bytes, MODEL_FILE_KIND_ANIMATION_BLOCKS, head);
	if (!reason.empty())
		return {};
	std::optional<ModelFileSection_t> data;
	for (std::uint32_t i = 0; i < head.m_nSections; ++i)
	{
		ModelFileSection_t section;
		std::memcpy(&section, bytes.data() + sizeof(head) + i * sizeof(section), sizeof(section));
		// A wrong kind and a second data section share the second refusal: data is already set
		// when another section comes by.
		if (static_cast<std::uint64_t>(section.m_nOffset) + section.m_nSize > bytes.size() ||
			section.m_nOffset % MODEL_SECTION_ALIGN)
			reason = "section " + std::to_string(section.m_nKind) + " lies outside the file or is misaligned";
		else if (section.m_nKind != MODEL_SECTION_ANIMATION_BLOCKS || data)
			reason = "section " + std::to_string(section.m_nKind) + " does not belong in an animation block file";
		if (!reason.empty())
			return {};
		data = section;
	}
	if (!data)
	{
		reason = "no animation block data";
		return {};
	}
	std::vector<unsigned char> blocks(bytes.begin() + data->m_nOffset, bytes.begin() + data->m_nOffset + data->m_nSize);
	// Starts at 1 because block 0 is the image itself. The ends must be proved here, before the
	// loop below reads inside the blocks.
	for (int b = 1; b < header.m_nAnimBlocks; ++b)
	{
		if (static_cast<std::size_t>(header.AnimBlock(b).m_nDataEnd) > blocks.size())
		{
			reason = "animation block " + std::to_string(b) + " runs past the end of the data";
			return {};
		}
	}
	for (int a = 0; a < header.m_nAnimations; ++a)
	{
		const StudioAnimation_t &animation = header.OwnAnimationDesc(a);
		if (animation.m_nAnimBlock < 1)
			continue;
		const StudioAnimBlock_t &block = header.AnimBlock(animation.m_nAnimBlock);
		// The chain is confined to its own block, not to the whole data: a block from 32 to 96
		// gives the check 64 bytes.
		reason = ValidateStudioAnimBlockChain(blocks.data() + block.m_nDataStart,
											  static_cast<std::size_t>(block.m_nDataEnd - block.m_nDataStart),
											  animation.m_nAnimOffset, header.m_nBones, animation.m_nFrames);
		if (!reason.empty())
		{
			reason = "animation " + std::to_string(a) + ": " + reason;
			return {};
		}
	}
	return blocks;
}

std::shared_ptr<const CStudioModelData> LoadStudioModel(IQFileSystem *pFileSystem, const std::string &name,
														const std::string &bytes, std::string &fault,
														std::string &warning)
{
	std::string reason;
	std::string aniBytes;
	std::shared_ptr<CStudioModelData> pModel;
	if (IsCompiledModelFile(bytes))
		pModel = ReadStudioModelFile(bytes, reason);
	else
	{
		CompiledModelFiles_t files;
		// The compiler writes the fault itself, so it is returned as it stands, without the name
		// put in front as below.
		if (!CompileModelFiles(bytes, name, files, fault))
			return nullptr;
		pModel = ReadStudioModelFile(std::string_view(reinterpret_cast<const char *>(files.m_Model.data()), files.m_Model.size()),
									 reason);
		aniBytes.assign(files.m_AnimBlocks.begin(), files.m_AnimBlocks.end());
	}
	if (!pModel)
	{
		fault = name + ": " + reason;
		return nullptr;
	}
	const StudioHeader_t &header = pModel->Header();
	// Block 0 is counted too, so a count of 1 means that there is no block data to fetch.
	if (header.m_nAnimBlocks <= 1)
		return pModel;
	const std::string aniName = UniformResourceName(header.AniFileName());
	// The name comes out of the model file, so it is checked before anything is opened by it.
	// Blocks just compiled from a text are in aniBytes already and skip both the check and the
	// read.
	if (aniBytes.empty() && !StaysInsideDirectory(aniName, true))
		reason = "names must stay inside the game directory";
	else if (aniBytes.empty() && !ReadGameFile(pFileSystem, aniName, aniBytes, reason))
		reason = "cannot read the file: " + reason;
	else
	{
		std::vector<unsigned char> blocks = ReadStudioAnimBlocks(header, aniBytes, reason);
		// Blocks are kept whole or not at all; without them AnimationBlockData returns null.
		if (reason.empty())
			pModel->SetAnimBlocks(std::move(blocks));
	}
	if (!reason.empty())
		warning = name + ": " + header.AniFileName() + ": " + reason + "; its animations in blocks read as all zero";
	return pModel;
}
