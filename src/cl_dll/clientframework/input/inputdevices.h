// The devices behind the input: the UI's cursor, the operating system's mouse
// speed and acceleration, and a six-axis joystick. Each is an interface so the
// tests can stand in for it; the forms here are this platform's.
#pragma once

#include "ostrum1/interface/interface.h"

#include <cstdint>

class IQGuiInput;
class IQGuiSurface;

// The cursor the game holds at the window's centre.
class IInputCursor
{
public:
	virtual void GetCursorPos(int &x, int &y) = 0;
	virtual void SetCursorPos(int x, int y) = 0;
	// The cursor is drawn (a menu is open): the mouse does not turn the view.
	virtual bool IsCursorVisible() = 0;
	// The cursor belongs to the game window.
	virtual bool IsCursorLocked() = 0;
	virtual void SetCursor(int cursorCode) = 0;

protected:
	~IInputCursor() = default;
};

// The cursor of the UI's input ("QGUI_Input005") and surface
// ("QGUI_Surface028"). Without them the cursor counts as shown and not
// locked, so the mouse stays still.
class CUICursor final : public IInputCursor
{
public:
	// In text mode ("-textmode") the cursor is never moved.
	void Connect(InterfaceFactory factory, bool bTextMode);
	void GetCursorPos(int &x, int &y) override;
	void SetCursorPos(int x, int y) override;
	bool IsCursorVisible() override;
	// As the surface says: held for the game's view.
	bool IsCursorLocked() override;
	// A CursorCode_t for the surface; other numbers are ignored.
	void SetCursor(int cursorCode) override;

private:
	IQGuiInput *m_pInput = nullptr;
	IQGuiSurface *m_pSurface = nullptr;
	bool m_bTextMode = false;
};

// The operating system's mouse parameters: first and second acceleration
// threshold and speed.
class ISystemMouseParams
{
public:
	virtual bool Get(int params[3]) = 0;
	virtual bool Set(const int params[3]) = 0;

protected:
	~ISystemMouseParams() = default;
};

// This platform gives the game no say over the mouse: nothing is read, so
// nothing is ever changed.
class CNoSystemMouseParams final : public ISystemMouseParams
{
public:
	bool Get(int[3]) override { return false; }
	bool Set(const int[3]) override { return false; }
};

// One reading of a joystick: six axes (0 .. 65535, centred on 32768), the
// button bits and the hat angle in hundredths of a degree (0xFFFF centred).
struct JoystickPosition
{
	uint32_t m_dwFlags = 0;
	uint32_t m_dwAxes[6] = {};
	uint32_t m_dwButtons = 0;
	uint32_t m_dwPOV = 0;
};

constexpr uint32_t JOY_RETURNX = 0x1;
constexpr uint32_t JOY_RETURNPOV = 0x40;
constexpr uint32_t JOY_RETURNBUTTONS = 0x80;
constexpr uint32_t JOY_RETURNCENTERED = 0x400;
constexpr uint32_t JOY_POVCENTERED = 0xFFFF;

struct JoystickCaps
{
	int m_nButtons = 0;
	bool m_bHasPOV = false;
};

class IJoystickDevice
{
public:
	// The devices the driver knows; 0 when there is no driver.
	virtual int NumDevices() = 0;
	// Reads the axes, buttons and hat the flags ask for; false when the device does not answer.
	virtual bool ReadPosition(int id, uint32_t flags, JoystickPosition &position) = 0;
	// The device's buttons and hat; 0, or the driver's error code.
	virtual int ReadCaps(int id, JoystickCaps &caps) = 0;

protected:
	~IJoystickDevice() = default;
};

// This platform has no joystick driver.
class CNoJoystickDevice final : public IJoystickDevice
{
public:
	int NumDevices() override { return 0; }
	bool ReadPosition(int, uint32_t, JoystickPosition &) override { return false; }
	int ReadCaps(int, JoystickCaps &) override { return 0; }
};
