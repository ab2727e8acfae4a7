using System;

namespace Tavrend
{
    /// <summary>The native library: its version, checked once against these bindings'.</summary>
    public static class Library
    {
        /// <summary>The library version these bindings were written for (TAVREND_VERSION_* of tavrend.h).</summary>
        public const string BindingVersion = "1.2.0";
        private const uint BindingNumber = 10200;

        private static readonly object gate = new object();
        private static bool checkedOnce;

        /// <summary>The loaded library's version, "1.2.0".</summary>
        public static string Version
        {
            get
            {
                Check();
                return Native.Text(Native.tavrend_version_string());
            }
        }

        /// <summary>
        /// Throws TavrendException unless the loaded library has the bindings'
        /// major version and is at least as new; DllNotFoundException, saying
        /// where it looked and what to set, when there is none.
        /// </summary>
        public static void Check()
        {
            lock (gate)
            {
                if (checkedOnce) return;
                uint have;
                try
                {
                    have = Native.tavrend_version_number();
                }
                catch (DllNotFoundException e)
                {
                    throw new DllNotFoundException(NotFound(), e);
                }
                if (have / 10000 != BindingNumber / 10000 || have < BindingNumber)
                    throw new TavrendException("the tavrend library is version " + Native.Text(Native.tavrend_version_string()) +
                                               "; these bindings need " + BindingNumber / 10000 + ".x at " + BindingVersion + " or later");
                checkedOnce = true;
            }
        }

        // Where the runtime looks for the library, and what moves it there.
        private static string NotFound()
        {
            bool windows = Environment.OSVersion.Platform == PlatformID.Win32NT;
            string variable = windows ? "PATH" : "LD_LIBRARY_PATH";
            string value = Environment.GetEnvironmentVariable(variable);
            string program = AppDomain.CurrentDomain.BaseDirectory;
            string bindings = System.IO.Path.GetDirectoryName(typeof(Library).Assembly.Location);
            return "the tavrend library (" + (windows ? "tavrend.dll" : "libtavrend.so, libtavrend.dylib on macOS") +
                   ") was not found: looked beside the program (" + program + "), beside Tavrend.dll (" + bindings +
                   "), in " + variable + " (" + (string.IsNullOrEmpty(value) ? "not set" : value) +
                   ") and the system's library folders.  Copy it beside the program, or set " + variable +
                   (windows ? "" : " (DYLD_LIBRARY_PATH on macOS)") + " to the folder that holds it";
        }
    }
}
