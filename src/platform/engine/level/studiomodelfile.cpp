/*
 * Parses a model's description text into bounds and attachments, taking one token at a time and
 * stopping at the first fault. The outer loop hands each "attachment" key to a reader that
 * consumes the whole block, so both work from one tokenizer's position. A fault travels up the
 * same way from everywhere: a helper stores line and reason and returns false, and the callers
 * return at once. The description is filled in place, so after a failure it may hold part of the
 * text's values.
 */
#include "engine/level/studiomodelfile.h"

#include "engine/level/maptokenizer.h"
#include "engine/level/vectortext.h"

#include <strings.h>

namespace
{
bool Fail(int line, const std::string &message, int &errorLine, std::string &error)
{
	errorLine = line;
	error = message;
	return false;
}

// For a token that did not come or did not fit: the tokenizer's own error and line go first, and
// the caller's message is used only when it has none.
bool TokenizerFailed(const CMapTokenizer &tokens, int line, const std::string &atEnd, int &errorLine,
					 std::string &error)
{
	if (tokens.HasError())
		return Fail(tokens.ErrorLine(), tokens.Error(), errorLine, error);
	return Fail(line, atEnd, errorLine, error);
}

// Reads the text value of a key; a brace in its place counts as no value.
bool ReadValue(CMapTokenizer &tokens, const MapToken_t &key, MapToken_t &value, int &errorLine, std::string &error)
{
	if (tokens.Next(value) && (value.m_bQuoted || (!value.Is('{') && !value.Is('}'))))
		return true;
	return TokenizerFailed(tokens, key.m_nLine, "the key \"" + key.m_Text + "\" has no value", errorLine, error);
}

bool ReadVector(const MapToken_t &key, const MapToken_t &value, Vector &out, int &errorLine, std::string &error)
{
	if (ParseVectorText(value.m_Text.c_str(), out))
		return true;
	return Fail(key.m_nLine, "\"" + key.m_Text + "\" must be three numbers", errorLine, error);
}

// Runs before the attachment joins the list, so the loop compares it with earlier ones and not
// with itself.
bool CheckAttachmentName(const StudioModelDesc_t &desc, const StudioAttachmentDesc_t &attachment, int line,
						 int &errorLine, std::string &error)
{
	if (attachment.m_Name.empty())
		return Fail(line, "the attachment has no \"name\"", errorLine, error);
	if (attachment.m_Name.size() > StudioModelDesc_t::MAX_ATTACHMENT_NAME)
		return Fail(line,
					"the attachment's name is longer than " +
						std::to_string(StudioModelDesc_t::MAX_ATTACHMENT_NAME) + " characters",
					errorLine, error);
	for (const StudioAttachmentDesc_t &other : desc.m_Attachments)
	{
		if (strcasecmp(other.m_Name.c_str(), attachment.m_Name.c_str()) == 0)
			return Fail(line, "a second attachment named \"" + attachment.m_Name + "\"", errorLine, error);
	}
	return true;
}

// Reads the block of an "attachment" key, the opening brace included, and adds
// the attachment to the description.
bool ReadAttachment(CMapTokenizer &tokens, const MapToken_t &attachmentKey, StudioModelDesc_t &desc, int &errorLine,
					std::string &error)
{
	MapToken_t open;
	if (!tokens.Next(open) || !open.Is('{'))
		return TokenizerFailed(tokens, attachmentKey.m_nLine, "\"attachment\" must be followed by a block '{ ... }'",
							   errorLine, error);
	// Checked before the block is read, so a 64th attachment is refused at its opening brace.
	if (desc.m_Attachments.size() >= StudioModelDesc_t::MAX_ATTACHMENTS)
		return Fail(open.m_nLine,
					"more than " + std::to_string(StudioModelDesc_t::MAX_ATTACHMENTS) + " attachments",
					errorLine, error);

	StudioAttachmentDesc_t attachment;
	MapToken_t key;
	for (;;)
	{
		if (!tokens.Next(key))
			return TokenizerFailed(tokens, open.m_nLine, "the attachment opened here has no closing '}'", errorLine,
								   error);
		if (key.Is('}'))
			break;
		if (key.Is('{'))
			return Fail(key.m_nLine, "a block inside an attachment", errorLine, error);
		MapToken_t value;
		if (!ReadValue(tokens, key, value, errorLine, error))
			return false;
		// The value is already consumed here, so an unknown key is passed over by matching
		// nothing. It still needs a plain value: a bare brace after it has failed in ReadValue.
		if (key.m_Text == "name")
			attachment.m_Name = value.m_Text;
		else if (key.m_Text == "origin" && !ReadVector(key, value, attachment.m_vecOrigin, errorLine, error))
			return false;
		else if (key.m_Text == "angles")
		{
			Vector angles;
			if (!ReadVector(key, value, angles, errorLine, error))
				return false;
			attachment.m_angAngles.Init(angles.x, angles.y, angles.z);
		}
	}
	// Keys come in any order and a later "name" replaces an earlier one, so the name is final only
	// at the closing brace.
	if (!CheckAttachmentName(desc, attachment, open.m_nLine, errorLine, error))
		return false;
	desc.m_Attachments.push_back(std::move(attachment));
	return true;
}
} // namespace

bool ParseStudioModelDesc(std::string_view text, StudioModelDesc_t &desc, int &errorLine, std::string &error)
{
	CMapTokenizer tokens(text);
	MapToken_t token;
	if (!tokens.Next(token))
		return TokenizerFailed(tokens, tokens.Line(), "expected '{' to start the model, found the end of the file",
							   errorLine, error);
	if (!token.Is('{'))
		return Fail(token.m_nLine, "expected '{' to start the model, found \"" + token.m_Text + "\"", errorLine, error);

	int openLine = token.m_nLine;
	MapToken_t key;
	for (;;)
	{
		if (!tokens.Next(key))
			return TokenizerFailed(tokens, openLine, "the model opened here has no closing '}'", errorLine, error);
		if (key.Is('}'))
			break;
		// Must come before ReadValue, which would refuse the brace that follows this key.
		if (key.m_Text == "attachment")
		{
			if (!ReadAttachment(tokens, key, desc, errorLine, error))
				return false;
			continue;
		}
		MapToken_t value;
		if (!ReadValue(tokens, key, value, errorLine, error))
			return false;
		Vector *pTarget = key.m_Text == "mins" ? &desc.m_vecMins : (key.m_Text == "maxs" ? &desc.m_vecMaxs : nullptr);
		if (pTarget && !ReadVector(key, value, *pTarget, errorLine, error))
			return false;
	}
	if (tokens.Next(token))
		return Fail(token.m_nLine, "text after the model's closing '}'", errorLine, error);
	// Next also returns false on a tokenizer error, so a false answer alone does not prove that
	// the text ended cleanly.
	if (tokens.HasError())
		return Fail(tokens.ErrorLine(), tokens.Error(), errorLine, error);
	// Compared only now because either key may come first or be absent. With the default bounds,
	// "mins" "1 0 0" without "maxs" is refused as 1 > 0; equal bounds pass.
	for (int axis = 0; axis < 3; ++axis)
	{
		if (desc.m_vecMins[axis] > desc.m_vecMaxs[axis])
			return Fail(openLine, "\"mins\" must not exceed \"maxs\" on any axis", errorLine, error);
	}
	return true;
}
