# A body that is not JSON, nests too deep, or is not UTF-8 is a parse error
# (-32700); JSON that is no request (not an object, a batch, no "2.0", an
# id that is neither integer nor string, no method, params that are
# neither object nor array) is an invalid request (-32600), answered with
# its id where it has a usable one. Malformed params are invalid params
# (-32602).
=== transcript
==> "Content-Length: 9\r\n\r\n{\"jsonrpc"
<-- {"jsonrpc":"2.0","id":null,"error":{"code":-32700,"message":"the message is not JSON"}}
==> "Content-Length: 10\r\n\r\n{\"a\":\"\u00ff\u00fe\"}"
<-- {"jsonrpc":"2.0","id":null,"error":{"code":-32700,"message":"*"}}
--> [[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[1]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]
<-- {"jsonrpc":"2.0","id":null,"error":{"code":-32700,"message":"the message nests deeper than 64"}}
--> 42
<-- {"jsonrpc":"2.0","id":null,"error":{"code":-32600,"message":"a message is a JSON object"}}
--> [{"jsonrpc":"2.0","id":1,"method":"initialize","params":{}}]
<-- {"jsonrpc":"2.0","id":null,"error":{"code":-32600,"message":"a message is a JSON object"}}
--> {"id":5,"method":"initialize","params":{}}
<-- {"jsonrpc":"2.0","id":5,"error":{"code":-32600,"message":"jsonrpc must be \"2.0\""}}
--> {"jsonrpc":"2.0","id":{"x":1},"method":"initialize"}
<-- {"jsonrpc":"2.0","id":null,"error":{"code":-32600,"message":"an id is an integer or a string"}}
--> {"jsonrpc":"2.0","id":1.5,"method":"initialize"}
<-- {"jsonrpc":"2.0","id":null,"error":{"code":-32600,"message":"an id is an integer or a string"}}
--> {"jsonrpc":"2.0","id":6}
<-- {"jsonrpc":"2.0","id":6,"error":{"code":-32600,"message":"a message without a method"}}
--> {"jsonrpc":"2.0","id":7,"method":17}
<-- {"jsonrpc":"2.0","id":7,"error":{"code":-32600,"message":"the method is not a string"}}
--> {"jsonrpc":"2.0","id":8,"method":"initialize","params":"x"}
<-- {"jsonrpc":"2.0","id":8,"error":{"code":-32600,"message":"params is an object or an array"}}
--> {"jsonrpc":"2.0","id":1,"method":"initialize","params":{"capabilities":{}}}
<-- {"jsonrpc":"2.0","id":1,"result":"*"}
--> {"jsonrpc":"2.0","id":9,"method":"textDocument/diagnostic","params":{"textDocument":{"uri":5}}}
<-- {"jsonrpc":"2.0","id":9,"error":{"code":-32602,"message":"'uri' is not a string"}}
--> {"jsonrpc":"2.0","id":10,"method":"textDocument/diagnostic","params":[1,2]}
<-- {"jsonrpc":"2.0","id":10,"error":{"code":-32602,"message":"*"}}
--> {"jsonrpc":"2.0","method":"textDocument/didOpen","params":{"textDocument":{"uri":"file:///a.vst"}}}
<-- {"jsonrpc":"2.0","method":"window/logMessage","params":{"type":1,"message":"textDocument/didOpen: 'text' is missing"}}
--> {"jsonrpc":"2.0","id":11,"method":"shutdown"}
<-- {"jsonrpc":"2.0","id":11,"result":null}
--> {"jsonrpc":"2.0","method":"exit"}
=== exit
0
