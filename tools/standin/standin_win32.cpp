// The stand-in simulator as a Windows program, for the one test of the path through wine:
// it shows a main window and, when that window is asked to close, rewrites the exchange pool
// of its working folder (unchanged), notes the close in its log and ends.

#include <windows.h>

#include <fstream>
#include <iterator>
#include <string>

namespace {

const char* const kExchangeFile = "recent_pool_version_4.vlm";
const char* const kLogFile = "velmorra-standin.log";

void logLine(const std::string& text) {
    std::ofstream log(kLogFile, std::ios::app);
    log << text << '\n';
}

LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CLOSE: {
            logLine("close");
            std::string bytes;
            {
                std::ifstream in(kExchangeFile, std::ios::binary);
                bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            }
            if (!bytes.empty()) {
                std::ofstream out(kExchangeFile, std::ios::binary | std::ios::trunc);
                out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
                logLine(out ? "write" : "write failed");
            }
            DestroyWindow(window);
            return 0;
        }
        case WM_DESTROY:
            PostQuitMessage(0);
            return 0;
        default:
            return DefWindowProcA(window, message, wParam, lParam);
    }
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int show) {
    logLine("start " + std::to_string(GetCurrentProcessId()));
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = windowProc;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = "VelmorraStandin";
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    RegisterClassA(&windowClass);
    HWND window = CreateWindowA("VelmorraStandin", "Velmorra", WS_OVERLAPPEDWINDOW, 40, 40, 320, 200, nullptr,
                                nullptr, instance, nullptr);
    ShowWindow(window, show);
    logLine("open");
    MSG message;
    // Ends by itself after a minute, so that a test that never closes it leaves nothing running.
    SetTimer(window, 1, 60000, nullptr);
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        if (message.message == WM_TIMER) {
            logLine("lifetime over");
            break;
        }
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    return 0;
}
