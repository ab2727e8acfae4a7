using System;
using System.Text;

namespace Tavrend
{
    internal static class Diagnostics
    {
        /// <summary>The failed check as the library states it.</summary>
        internal static string Check(Native.Diagnostic d)
        {
            if (d.condition == IntPtr.Zero) return "";
            return Native.Text(d.condition) + " (" + Native.Text(d.source) + ", line " + d.line + ")";
        }

        /// <summary>A rejection in words: the library's text of the diagnostic.</summary>
        internal static string Words(Native.Diagnostic d)
        {
            int n = Native.tavrend_diagnostic_text(ref d, null, UIntPtr.Zero);
            if (n <= 0) return "";
            var text = new byte[n + 1];
            Native.tavrend_diagnostic_text(ref d, text, (UIntPtr)text.Length);
            return Encoding.UTF8.GetString(text, 0, n);
        }
    }
}
