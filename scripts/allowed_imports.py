"""The functions quilmoro.exe may import, per DLL, each reviewed for forwarders on Windows
Vista to 11 (scripts/check_exe.py refuses any other, directly or delay-loaded, and any
import by ordinal).

Why functions and not only DLLs: a DLL may not implement an export itself but forward it
("CRYPTBASE.SystemFunction036"). The loader resolves the forwarder while it binds the
program's imports, before the program's first line runs; a DLL named there that is not
loaded yet is searched for like any other, beside the program first. A forwarder is safe
when it names ntdll.dll (loaded before any other DLL), an API set (api-ms-win-*, which the
loader maps through its schema, with no search), or a DLL the forwarding DLL imports
itself (loaded with it, from the system folder, as a known DLL's dependencies are).
Windows 7 to 11 forward advapi32's SystemFunction001-041 to cryptbase.dll and its Crypt*
functions to cryptsp.dll, which are neither known DLLs nor loaded by then: both are listed
as side-loadable DLLs of Windows' own programs (HijackLibs). None of those is here.

Sources (the README's release-check section lists them with each DLL):
- Known DLLs and their dependencies come from the system folder; API sets; side-by-side
  redirection before the program's folder:
  https://learn.microsoft.com/windows/win32/dlls/dynamic-link-library-search-order
- API sets and the loader's reverse forwarders:
  https://learn.microsoft.com/windows/win32/apiindex/api-set-loader-operation
- A current kernel32.dll's exports, forwarders shown (NTDLL.*, api-ms-win-core-*):
  https://powershellgallery.com/packages/Kernel32Dll/0.0.21/Content/kernel32.txt
- cryptbase.dll, cryptsp.dll side-loadable:
  https://github.com/wietze/HijackLibs/blob/065594b269458bfd386aa84b069b205e560c0b9c/yml/microsoft/built-in/cryptbase.yml
  https://github.com/wietze/HijackLibs/blob/c5651667f13fd53bb3097fb2a200fc067b32d326/yml/microsoft/built-in/cryptsp.yml
- comctl32.dll version 6 through the manifest's dependency:
  https://learn.microsoft.com/windows/win32/controls/cookbook-overview
A function added to the program is added here only after the same review.
"""

ALLOWED = {
    # A known DLL. Some of these are forwarded to NTDLL, and on 7 to 11 others to API
    # sets served by kernelbase.dll, which kernel32 imports itself (the listing above).
    "kernel32.dll": {
        "AddVectoredExceptionHandler", "CloseHandle", "CreateEventA", "CreateFileA",
        "CreateSemaphoreA", "DeleteCriticalSection", "DeleteFileA", "DuplicateHandle",
        "EnterCriticalSection", "FindResourceExW", "FindResourceW", "FlushFileBuffers",
        "FreeLibrary", "GetComputerNameA", "GetCurrentProcess", "GetCurrentProcessId",
        "GetCurrentThread", "GetCurrentThreadId", "GetFileAttributesA",
        "GetHandleInformation", "GetLastError", "GetLocalTime", "GetModuleFileNameA",
        "GetModuleHandleA", "GetModuleHandleW", "GetProcAddress", "GetProcessAffinityMask",
        "GetProcessHeap", "GetStartupInfoA", "GetSystemDirectoryW", "GetSystemTimeAsFileTime",
        "GetThreadContext", "GetThreadLocale", "GetThreadPriority", "GetTickCount64",
        "GetVersionExA", "GlobalMemoryStatusEx", "HeapSetInformation",
        "InitializeCriticalSection", "IsDBCSLeadByteEx", "IsDebuggerPresent",
        "IsProcessorFeaturePresent", "LeaveCriticalSection", "LoadLibraryA", "LoadLibraryW",
        "LoadResource", "LockResource", "MulDiv", "MultiByteToWideChar", "OpenProcess",
        "OutputDebugStringA", "QueryPerformanceCounter", "RaiseException", "ReadFile",
        "ReleaseSemaphore", "RemoveVectoredExceptionHandler", "ResetEvent", "ResumeThread",
        "SetDllDirectoryW", "SetEndOfFile", "SetEvent", "SetFilePointerEx", "SetLastError",
        "SetProcessAffinityMask", "SetThreadContext", "SetThreadPriority",
        "SetUnhandledExceptionFilter", "SizeofResource", "Sleep", "SuspendThread",
        "TerminateProcess", "TlsAlloc", "TlsGetValue", "TlsSetValue", "TryEnterCriticalSection",
        "VirtualProtect", "VirtualQuery", "WaitForMultipleObjects", "WaitForSingleObject",
        "WideCharToMultiByte", "WriteFile", "lstrcpynA",
        # x86-64 only: the runtime's exception unwinding.
        "RtlCaptureContext", "RtlLookupFunctionEntry", "RtlUnwindEx", "RtlVirtualUnwind",
        "__C_specific_handler",
        # The runtime of mingw-w64 12 (Debian 13's cross compilers) imports these too: on 7
        # to 11 kernel32 implements them or forwards them to NTDLL or to API sets, as the
        # listing above shows for the others.
        "FormatMessageA", "GetTickCount", "LocalFree", "QueryPerformanceFrequency",
    },
    # A known DLL; no public listing of its forwarders was found.
    "user32.dll": {
        "AdjustWindowRectEx", "CallWindowProcA", "CopyImage", "CreateWindowExA", "DefDlgProcA",
        "DestroyIcon", "DestroyWindow", "DispatchMessageA", "DrawTextA", "EnableWindow",
        "GetActiveWindow", "GetAncestor", "GetClientRect", "GetDC", "GetFocus", "GetMessageA",
        "GetMonitorInfoA", "GetNextDlgTabItem", "GetPropA", "GetSystemMetrics",
        "GetWindowPlacement", "GetWindowRect", "IsChild", "IsDialogMessageA", "IsIconic",
        "IsWindow", "IsWindowEnabled", "IsWindowVisible", "IsZoomed", "LoadCursorA",
        "LoadIconA", "LoadImageA", "MessageBoxA", "MonitorFromPoint", "MonitorFromRect",
        "MonitorFromWindow", "MoveWindow", "NotifyWinEvent", "OffsetRect", "PeekMessageA",
        "PostQuitMessage", "RegisterClassExA", "ReleaseDC", "RemovePropA", "SendMessageA",
        "SetFocus", "SetPropA", "SetWindowPlacement", "SetWindowPos", "SetWindowTextA",
        "ShowWindow", "SystemParametersInfoA", "TranslateMessage", "UpdateWindow",
        # The window-long functions of each width.
        "GetWindowLongA", "SetWindowLongA", "GetWindowLongPtrA", "SetWindowLongPtrA",
    },
    # A known DLL; no public listing of its forwarders was found (those of 10 and 11
    # would name gdi32full.dll, which gdi32 imports itself).
    "gdi32.dll": {"CreateFontIndirectA", "DeleteObject", "GetDeviceCaps", "SelectObject"},
    # A known DLL. Only the user's name: none of the cryptographic functions (above).
    "advapi32.dll": {"GetUserNameA"},
    # A known DLL, the C runtime under mingw-w64's own; no public listing of its
    # forwarders was found.
    "msvcrt.dll": {
        "__getmainargs", "__initenv", "__set_app_type", "__setusermatherr", "_amsg_exit",
        "_beginthreadex", "_cexit", "_close", "_endthreadex", "_errno", "_exit", "_initterm",
        "_lock", "_onexit", "_read", "_strdup", "_ultoa", "_unlock", "abort", "calloc", "exit",
        "fflush", "fprintf", "fputc", "fputs", "free", "fwrite", "isalpha", "localeconv",
        "longjmp", "malloc", "memchr", "memcmp", "memcpy", "memmove", "memset", "printf",
        "realloc", "signal", "strcmp", "strerror", "strlen", "strncmp", "tolower", "toupper",
        "vfprintf", "wcslen",
        # x86-64 only.
        "___lc_codepage_func", "___mb_cur_max_func", "__iob_func", "_acmdln", "_commode",
        "_fmode", "_setjmp",
        # i686 only.
        "__mb_cur_max", "__p__acmdln", "__p__commode", "__p__fmode", "_iob", "_setjmp3",
        "atoi", "setlocale", "strchr",
        # The runtime of mingw-w64 12 (Debian 13); _vscprintf in the x86-64 program only.
        "_ismbblead", "_vscprintf", "_vsnprintf", "getenv", "strtoul",
    },
    # Not a known DLL: version 6 from the side-by-side store, through the manifest's
    # dependency (check_exe.py requires it), which comes before the program's folder.
    "comctl32.dll": {"InitCommonControlsEx"},
}
