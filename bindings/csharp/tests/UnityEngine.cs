// Stand-ins for the few Unity types that the README's Unity example uses,
// so that it compiles outside Unity: the names and shapes only.
namespace UnityEngine
{
    public class MonoBehaviour
    {
    }

    public struct Vector3Int
    {
        public int x, y, z;
    }

    public static class Debug
    {
        public static void Log(object message)
        {
            System.Console.WriteLine(message);
        }
    }
}
