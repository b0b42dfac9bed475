// The save operations of members holding CSoundPatch pointers: each patch with
// its queued commands. A patch whose saved values are damaged or out of range
// is dropped with a message and its member left empty; a member restored again
// lets go of the patch it held.
#include "game_shared/sound/soundenvelopecontroller.h"

#include "game_shared/saverestore/isaverestore.h"
#include "game_shared/saverestore/saverestoreops.h"
#include "ostrum0/dbg.h"

#include <algorithm>
#include <vector>

namespace
{
CSoundControllerImp &Controller()
{
	return static_cast<CSoundControllerImp &>(CSoundEnvelopeController::GetController());
}

class CSoundPatchSaveRestoreOps final : public CDefSaveRestoreOps
{
public:
	void Save(const SaveCustomFieldInfo_t &fieldInfo, ISave *pSave) override
	{
		CSoundPatch *const *ppSounds = static_cast<CSoundPatch *const *>(fieldInfo.m_pField);
		pSave->StartBlock();
		for (int i = 0; i < fieldInfo.m_pTypeDesc->m_nCount; ++i)
			SavePatch(ppSounds[i], pSave);
		pSave->EndBlock();
	}

	void Restore(const SaveCustomFieldInfo_t &fieldInfo, IRestore *pRestore) override
	{
		CSoundPatch **ppSounds = static_cast<CSoundPatch **>(fieldInfo.m_pField);
		pRestore->StartBlock();
		for (int i = 0; i < fieldInfo.m_pTypeDesc->m_nCount; ++i)
		{
			// A member read again (a damaged save repeats its record) lets go of
			// the patch it took first, which would otherwise play on unowned.
			Controller().DestroyPatch(ppSounds[i]);
			ppSounds[i] = RestorePatch(pRestore);
		}
		pRestore->EndBlock();
	}

	bool IsEmpty(const SaveCustomFieldInfo_t &fieldInfo) override
	{
		CSoundPatch *const *ppSounds = static_cast<CSoundPatch *const *>(fieldInfo.m_pField);
		return std::all_of(ppSounds, ppSounds + fieldInfo.m_pTypeDesc->m_nCount,
						   [](const CSoundPatch *pSound) { return pSound == nullptr; });
	}

	void MakeEmpty(const SaveCustomFieldInfo_t &fieldInfo) override
	{
		CSoundPatch **ppSounds = static_cast<CSoundPatch **>(fieldInfo.m_pField);
		std::fill(ppSounds, ppSounds + fieldInfo.m_pTypeDesc->m_nCount, nullptr);
	}

private:
	// The patch's block (empty for no patch), then a block with the number of
	// its queued commands and one block for each.
	static void SavePatch(CSoundPatch *pSound, ISave *pSave)
	{
		pSave->StartBlock();
		if (pSound)
			pSave->WriteAll(pSound, &CSoundPatch::m_DataMap);
		pSave->EndBlock();

		std::vector<const SoundCommand_t *> commands;
		if (pSound)
			commands = Controller().CommandsOf(pSound);
		pSave->StartBlock();
		const int count = static_cast<int>(commands.size());
		pSave->WriteInt(&count);
		for (const SoundCommand_t *pCommand : commands)
		{
			pSave->StartBlock();
			pSave->WriteAll(pCommand, &SoundCommand_t::m_DataMap);
			pSave->EndBlock();
		}
		pSave->EndBlock();
	}

	static CSoundPatch *RestorePatch(IRestore *pRestore)
	{
		CSoundControllerImp &controller = Controller();
		SaveFieldHeader_t header{0, 0};
		pRestore->StartBlock(&header);
		CSoundPatch *pSound = header.size > 0 ? controller.AllocPatch() : nullptr;
		const bool bRead = pSound && pRestore->ReadAll(pSound, &CSoundPatch::m_DataMap) != 0;
		pRestore->EndBlock();

		// Commands are read while their blocks hold data, whatever the count claims.
		std::vector<SoundCommand_t> commands;
		bool bCommandsValid = true;
		pRestore->StartBlock();
		const int count = pRestore->ReadInt();
		for (int i = 0; i < count; ++i)
		{
			SoundCommand_t command;
			SaveFieldHeader_t commandHeader{0, 0};
			pRestore->StartBlock(&commandHeader);
			const bool bCommandRead = commandHeader.size > 0 && pRestore->ReadAll(&command, &SoundCommand_t::m_DataMap);
			pRestore->EndBlock();
			if (!bCommandRead)
				break;
			bCommandsValid = bCommandsValid && command.IsValid();
			commands.push_back(command);
		}
		pRestore->EndBlock();

		if (!pSound)
			return nullptr;
		if (!bRead || !pSound->IsValid() || !bCommandsValid)
		{
			Warning("Sound patch \"%s\" dropped from the save: its saved values are damaged or out of range\n",
					bRead ? STRING(pSound->SoundName()) : "");
			controller.FreePatch(pSound);
			return nullptr;
		}
		controller.AddRestoredPatch(pSound);
		for (const SoundCommand_t &command : commands)
			controller.AddRestoredCommand(pSound, command);
		return pSound;
	}
};
} // namespace

ISaveRestoreOps *GetSoundSaveRestoreOps()
{
	static CSoundPatchSaveRestoreOps s_Ops;
	return &s_Ops;
}
