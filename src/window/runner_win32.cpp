// The runner on Windows: a Win32 window with a WGL OpenGL context,
// imgui_impl_win32 and imgui_impl_opengl3. Linux uses runner_glfw.cpp.
#if defined(_WIN32)

#include <string>
#include <utility>

#include <windows.h>

#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_impl_win32.h>

#include "platform/platform.h"
#include "window/app_runner.h"
#include "window/input_queue.h"
#include "window/runner_frame.h"
#include "window/win32_messages.h"

// Declared by imgui_impl_win32.h only in a comment, so that the header does
// not pull in windows.h.
extern IMGUI_IMPL_API LRESULT ImGui_ImplWin32_WndProcHandler(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);

namespace varnokt {
namespace {

static_assert(kWmMouseMove == WM_MOUSEMOVE && kWmMouseLeave == WM_MOUSELEAVE);
static_assert(kWmMouseWheel == WM_MOUSEWHEEL && kWmMouseHWheel == WM_MOUSEHWHEEL && kWheelDelta == WHEEL_DELTA);
static_assert(kWmKillFocus == WM_KILLFOCUS && kWmCaptureChanged == WM_CAPTURECHANGED && kWmKeyDown == WM_KEYDOWN &&
              kWmKeyUp == WM_KEYUP && kWmChar == WM_CHAR && kWmSysKeyDown == WM_SYSKEYDOWN && kWmSysKeyUp == WM_SYSKEYUP);
static_assert(kWmLButtonDown == WM_LBUTTONDOWN && kWmLButtonUp == WM_LBUTTONUP && kWmLButtonDblClk == WM_LBUTTONDBLCLK &&
              kWmRButtonDown == WM_RBUTTONDOWN && kWmRButtonUp == WM_RBUTTONUP && kWmRButtonDblClk == WM_RBUTTONDBLCLK &&
              kWmMButtonDown == WM_MBUTTONDOWN && kWmMButtonUp == WM_MBUTTONUP && kWmMButtonDblClk == WM_MBUTTONDBLCLK &&
              kWmXButtonDown == WM_XBUTTONDOWN && kWmXButtonUp == WM_XBUTTONUP && kWmXButtonDblClk == WM_XBUTTONDBLCLK);
static_assert(kXButton1 == XBUTTON1 && kXButton2 == XBUTTON2);
// Index 0 of each pair is the left key and 1 the right, as sided_virtual_key picks them from a
// message's scan code or extended bit.
static_assert(kWin32ModifierKeys.ctrl[0] == VK_LCONTROL && kWin32ModifierKeys.ctrl[1] == VK_RCONTROL);
static_assert(kWin32ModifierKeys.shift[0] == VK_LSHIFT && kWin32ModifierKeys.shift[1] == VK_RSHIFT);
static_assert(kWin32ModifierKeys.alt[0] == VK_LMENU && kWin32ModifierKeys.alt[1] == VK_RMENU);
static_assert(kWin32ModifierKeys.super[0] == VK_LWIN && kWin32ModifierKeys.super[1] == VK_RWIN);

// What the window procedure needs; reached through GWLP_USERDATA.
struct WindowState {
  // The smallest outer size, worked out from the options' minimum client size by outer_size,
  // because WM_GETMINMAXINFO takes outer sizes.
  LONG min_outer_width = 0;
  LONG min_outer_height = 0;
  // Set by WM_CLOSE and by the app's close request through GuiContext; the loop tests it before
  // each pass and take_events reports it as closing.
  bool close_requested = false;
  // Null until the loop exists and again before the loop is destroyed; while it is null,
  // window_proc passes all input to the ImGui backend.
  InputQueue* input = nullptr;
};

constexpr DWORD kWindowStyle = WS_OVERLAPPEDWINDOW;

std::wstring widen(std::string_view utf8) {
  if (utf8.empty()) return {};
  const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  if (length <= 0) return {};
  std::wstring out(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), length);
  return out;
}

// The outer size of a window whose client area is width x height.
SIZE outer_size(int width, int height) {
  // The client rectangle grows by the frame and title bar of kWindowStyle, with no menu, so left
  // and top go negative and the differences give the outer size.
  RECT rect{0, 0, width, height};
  AdjustWindowRectEx(&rect, kWindowStyle, FALSE, 0);
  return SIZE{rect.right - rect.left, rect.bottom - rect.top};
}

// The window holds the mouse while a button is down, so that a drag past its
// edge still moves and its release still comes here: what the ImGui backend
// does with the button messages, which it no longer sees.
void win32_follow_buttons_with_capture(HWND hwnd, const InputQueue& queue) {
  // The capture is taken only when no window holds it, and let go only when this window holds it,
  // so another window's capture is left alone.
  if (mouse_buttons_held(queue)) {
    if (GetCapture() == nullptr) SetCapture(hwnd);
  } else if (GetCapture() == hwnd) {
    ReleaseCapture();
  }
}

LRESULT CALLBACK window_proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  // Null for messages sent while CreateWindowExW is still running, before GWLP_USERDATA is set,
  // and after the session clears it; those messages take the default paths below.
  auto* state = reinterpret_cast<WindowState*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  // Key, mouse button and wheel input goes to the loop's queue instead of
  // the ImGui backend, and on to DefWindowProc as before (Alt+F4).
  const bool queued = state != nullptr && state->input != nullptr &&
                      queue_win32_message(*state->input, msg, static_cast<std::uint64_t>(wparam),
                                          static_cast<std::int64_t>(lparam));
  if (queued && win32_button_message(msg)) win32_follow_buttons_with_capture(hwnd, *state->input);
  // Only messages the queue did not take reach the ImGui backend; when the backend reports one as
  // handled, it returns 1 and DefWindowProcW never sees it.
  if (!queued && ImGui_ImplWin32_WndProcHandler(hwnd, msg, wparam, lparam) != 0) return 1;
  switch (msg) {
    // Until the state is attached, Windows keeps its own minimum tracking size.
    case WM_GETMINMAXINFO:
      if (state != nullptr) {
        auto* info = reinterpret_cast<MINMAXINFO*>(lparam);
        info->ptMinTrackSize.x = state->min_outer_width;
        info->ptMinTrackSize.y = state->min_outer_height;
        return 0;
      }
      break;
    case WM_SYSCOMMAND:
      if ((wparam & 0xFFF0) == SC_KEYMENU) return 0;  // Alt would open the absent window menu
      break;
    // The window is not destroyed here; the loop sees the flag and ends, and the session destroys
    // the window after the app has finished.
    case WM_CLOSE:
      if (state != nullptr) state->close_requested = true;
      return 0;
    default:
      break;
  }
  return DefWindowProcW(hwnd, msg, wparam, lparam);
}

// The icon from RGBA pixels: a 32-bit BGRA colour bitmap with alpha and an
// empty mask.
HICON make_icon(const WindowIcon& icon) {
  // Any non-positive side, or a pixel buffer whose size is not width x height x 4, gives no icon;
  // for example, 16x16 needs exactly 1024 bytes.
  const auto expected = static_cast<std::size_t>(icon.width) * static_cast<std::size_t>(icon.height) * 4;
  if (icon.width <= 0 || icon.height <= 0 || icon.rgba.size() != expected) return nullptr;
  BITMAPV5HEADER header{};
  header.bV5Size = sizeof(header);
  header.bV5Width = icon.width;
  header.bV5Height = -icon.height;  // rows from the top
  header.bV5Planes = 1;
  header.bV5BitCount = 32;
  // With these masks each little-endian 32-bit pixel sits in memory as B, G, R, A bytes, which is
  // the order the loop below writes.
  header.bV5Compression = BI_BITFIELDS;
  header.bV5RedMask = 0x00FF0000;
  header.bV5GreenMask = 0x0000FF00;
  header.bV5BlueMask = 0x000000FF;
  header.bV5AlphaMask = 0xFF000000;
  void* bits = nullptr;
  HDC screen = GetDC(nullptr);
  HBITMAP color = CreateDIBSection(screen, reinterpret_cast<BITMAPINFO*>(&header), DIB_RGB_COLORS, &bits, nullptr, 0);
  ReleaseDC(nullptr, screen);
  if (color == nullptr || bits == nullptr) return nullptr;
  auto* out = static_cast<std::uint8_t*>(bits);
  for (std::size_t i = 0; i < expected; i += 4) {
    out[i + 0] = icon.rgba[i + 2];
    out[i + 1] = icon.rgba[i + 1];
    out[i + 2] = icon.rgba[i + 0];
    out[i + 3] = icon.rgba[i + 3];
  }
  HBITMAP mask = CreateBitmap(icon.width, icon.height, 1, 1, nullptr);
  ICONINFO info{};
  info.fIcon = TRUE;
  info.hbmMask = mask;
  info.hbmColor = color;
  HICON handle = CreateIconIndirect(&info);
  // CreateIconIndirect copies both bitmaps, so they are deleted here whether it succeeded or not;
  // a failed icon is a null handle.
  DeleteObject(color);
  if (mask != nullptr) DeleteObject(mask);
  return handle;
}

// Undoes what the runner set up, in reverse order, whatever happens: the
// repaint signal first, so that no job posts to a window that is going.
struct Win32Session {
  HINSTANCE instance = nullptr;
  std::wstring class_name;
  bool class_registered = false;
  HWND window = nullptr;
  HDC dc = nullptr;
  HGLRC gl = nullptr;
  HICON icon = nullptr;
  RepaintHandle repaint;
  // Each flag is set only after its step has succeeded, so the destructor undoes exactly the steps
  // that were done.
  bool imgui_ready = false;
  bool win32_backend_ready = false;
  bool gl_backend_ready = false;

  Win32Session() = default;
  Win32Session(const Win32Session&) = delete;
  Win32Session& operator=(const Win32Session&) = delete;
  // The OpenGL backend shuts down while its context is still current; the context goes before the
  // DC, and the window goes before its icon and class.
  ~Win32Session() {
    if (repaint) disarm_repaint(*repaint);
    if (gl_backend_ready) ImGui_ImplOpenGL3_Shutdown();
    if (win32_backend_ready) ImGui_ImplWin32_Shutdown();
    if (imgui_ready) ImGui::DestroyContext();
    if (gl != nullptr) {
      wglMakeCurrent(nullptr, nullptr);
      wglDeleteContext(gl);
    }
    if (dc != nullptr) ReleaseDC(window, dc);
    if (window != nullptr) {
      platform::set_owner_window(0);
      SetWindowLongPtrW(window, GWLP_USERDATA, 0);  // the state it points to is gone by now
      DestroyWindow(window);
    }
    if (icon != nullptr) DestroyIcon(icon);
    if (class_registered) UnregisterClassW(class_name.c_str(), instance);
  }
};

// GetLastError is read here, so this must be called straight after the failing call, before any
// other Windows call can change it.
Result<void> windows_failure(std::string_view what) { return fail("cannot {} (Windows error {})", what, GetLastError()); }

}  // namespace

// Each setup step is recorded in the session, so any early return unwinds exactly what was done,
// in reverse order.
Result<void> run_app(std::string_view app_name, const WindowOptions& options, const CreateAppFn& create) {
  Win32Session session;
  session.instance = GetModuleHandleW(nullptr);
  session.class_name = widen(app_name);
  // An app name that is empty or does not convert falls back to this fixed class name.
  if (session.class_name.empty()) session.class_name = L"VarnoktWindow";
  session.icon = make_icon(options.icon);

  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof(window_class);
  // CS_OWNDC gives the window a DC of its own, which keeps the pixel format and the GL context's
  // DC valid for the window's whole life.
  window_class.style = CS_OWNDC;
  window_class.lpfnWndProc = window_proc;
  window_class.hInstance = session.instance;
  window_class.hIcon = session.icon;
  window_class.hIconSm = session.icon;
  window_class.lpszClassName = session.class_name.c_str();
  if (RegisterClassExW(&window_class) == 0) return windows_failure("register the window class");
  session.class_registered = true;

  // Declared after the session, so it is destroyed before the session destroys the window; that is
  // why the destructor clears GWLP_USERDATA first.
  WindowState state;
  const SIZE minimum = outer_size(options.min_inner_width, options.min_inner_height);
  state.min_outer_width = minimum.cx;
  state.min_outer_height = minimum.cy;
  const SIZE initial = outer_size(options.inner_width, options.inner_height);
  const std::wstring title = widen(options.title);
  session.window = CreateWindowExW(0, session.class_name.c_str(), title.c_str(), kWindowStyle, CW_USEDEFAULT,
                                   CW_USEDEFAULT, initial.cx, initial.cy, nullptr, nullptr, session.instance, nullptr);
  if (session.window == nullptr) return windows_failure("create the window");
  HWND window = session.window;
  platform::set_owner_window(reinterpret_cast<platform::WindowHandle>(window));
  SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&state));

  session.dc = GetDC(window);
  PIXELFORMATDESCRIPTOR format{};
  format.nSize = sizeof(format);
  format.nVersion = 1;
  format.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
  format.iPixelType = PFD_TYPE_RGBA;
  format.cColorBits = 32;
  format.cAlphaBits = 8;
  format.iLayerType = PFD_MAIN_PLANE;
  const int chosen = ChoosePixelFormat(session.dc, &format);
  if (chosen == 0 || SetPixelFormat(session.dc, chosen, &format) == FALSE) return windows_failure("set up OpenGL for the window");
  session.gl = wglCreateContext(session.dc);
  if (session.gl == nullptr || wglMakeCurrent(session.dc, session.gl) == FALSE) return windows_failure("create the OpenGL context");

  ShowWindow(window, SW_SHOWDEFAULT);
  UpdateWindow(window);

  create_imgui_context();
  session.imgui_ready = true;
  if (!ImGui_ImplWin32_Init(window)) return fail("cannot attach the GUI to the window");
  session.win32_backend_ready = true;
  if (!ImGui_ImplOpenGL3_Init(nullptr)) return fail("cannot set up OpenGL drawing");
  session.gl_backend_ready = true;

  session.repaint = make_repaint_signal();
  // The wake-up is WM_NULL, which take_events does not count as a handled event.
  arm_repaint(*session.repaint, [window] { PostMessageW(window, WM_NULL, 0, 0); });
  // Captures state by reference, so a close from the app takes the same path as WM_CLOSE.
  GuiContext gui{session.repaint, [&state] { state.close_requested = true; }};

  std::unique_ptr<App> app = create(gui);
  if (!app) return fail("the application was not created");
  // state.input is set only once the loop exists; until then, input messages go to the ImGui
  // backend.
  RunnerLoop loop{.pacer = {}, .input = {.modifiers = kWin32ModifierKeys}};
  state.input = &loop.input;
  bool quit = false;
  const PassSteps steps{
      .take_events =
          [&](WaitMode how) {
            // Poll goes straight on, Wait sleeps until some message arrives, and the timeout wait
            // also wakes after kCaretWakeSeconds; either way the queue is drained below.
            switch (how) {
              case WaitMode::Poll: break;
              case WaitMode::Wait: WaitMessage(); break;
              case WaitMode::WaitWithTimeout:
                MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(kCaretWakeSeconds * 1000),
                                          QS_ALLINPUT);
                break;
            }
            // WM_NULL is the repaint signal's wake-up: its frame is already counted.
            EventsTaken taken;
            MSG msg;
            // Drains every message queued for this thread, so one pass sees all the input that has
            // arrived so far.
            while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE) != 0) {
              if (msg.message == WM_QUIT) quit = true;
              if (msg.message != WM_NULL) taken.handled = true;
              TranslateMessage(&msg);
              DispatchMessageW(&msg);
            }
            taken.closing = quit || state.close_requested;
            return taken;
          },
      // As of the messages taken: Windows may send no key-up for a Shift
      // or a Windows key.
      .key_held = [](int key) { return (GetKeyState(key) & 0x8000) != 0; },
      .begin_frame =
          [] {
            ImGui_ImplOpenGL3_NewFrame();
            ImGui_ImplWin32_NewFrame();
          },
      .draw = [&] { return draw_app_frame(*app, gui); },
  };
  // After each pass that returns true, the frame is rendered at the client area's current size and
  // swapped to the screen.
  while (!quit && !state.close_requested && runner_loop_pass(loop, *session.repaint, steps)) {
    RECT client{};
    GetClientRect(window, &client);
    render_app_frame(*app, gui, client.right - client.left, client.bottom - client.top);
    SwapBuffers(session.dc);
  }
  state.input = nullptr;  // `loop` goes before the window
  // Runs while the window, the GL context and ImGui are still alive; the session's destructor
  // tears them down afterwards.
  finish_app(app, *session.repaint);
  return {};
}

}  // namespace varnokt

#endif  // _WIN32
