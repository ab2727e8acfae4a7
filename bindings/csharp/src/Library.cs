using System;

namespace Tavrend
{
    /// <summary>The native library: its version, checked once against these bindings'.</summary>
    public static class Library
    {
        /// <summary>The library version these bindings were written for (TAVREND_VERSION_* of tavrend.h).</summary>
        public const string BindingVersion = "1.0.0";
        private const uint BindingNumber = 10000;

        private static readonly object gate = new object();
        private static bool checkedOnce;

        /// <summary>The loaded library's version, "1.0.0".</summary>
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
        /// major version and is at least as new; DllNotFoundException when
        /// there is none.
        /// </summary>
        public static void Check()
        {
            lock (gate)
            {
                if (checkedOnce) return;
                uint have = Native.tavrend_version_number();
                if (have / 10000 != BindingNumber / 10000 || have < BindingNumber)
                    throw new TavrendException("the tavrend library is version " + Native.Text(Native.tavrend_version_string()) +
                                               "; these bindings need " + BindingNumber / 10000 + ".x at " + BindingVersion + " or later");
                checkedOnce = true;
            }
        }
    }
}
