namespace Tavrend
{
    internal static class Diagnostics
    {
        /// <summary>The failed check as the library states it.</summary>
        internal static string Check(Native.Diagnostic d)
        {
            if (d.condition == System.IntPtr.Zero) return "";
            return Native.Text(d.condition) + " (" + Native.Text(d.source) + ", line " + d.line + ")";
        }

        /// <summary>A rejection in words from the diagnostic's fields.</summary>
        internal static string Words(Native.Diagnostic d)
        {
            if (d.condition == System.IntPtr.Zero) return "";
            string tile = "tile " + (d.tile + 1);
            string cell = d.row >= 0 ? " (row " + d.row + ", column " + d.col + ", level " + d.lev + ")" : "";
            // tavrend_check_t
            switch (d.check)
            {
            case 1: return "the list ends in the middle of " + tile + ": its column, level and group are missing";
            case 2: return "the list ends in the middle of " + tile + ": its level and group are missing";
            case 3: return "the list ends in the middle of " + tile + ": its group is missing";
            case 4:
                if (d.tile >= 400) return "the list has more than 400 tiles";
                if (d.other >= 0) return tile + cell + " stands on the same cell as tile " + (d.other + 1);
                return tile + cell + ", group " + d.group + ", is outside the grid or its group is not in 0..99";
            case 5: return tile + " and tile " + (d.other + 1) + " overlap on level " + d.lev;
            case 6: return "group " + d.group + " has more than four tiles; " + tile + " is its fifth";
            case 7: return "group " + d.group + " has an odd number of tiles; a group needs 2 or 4";
            default: return "the list failed a check";
            }
        }
    }
}
